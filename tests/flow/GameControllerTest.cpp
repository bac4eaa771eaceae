/*
 * Drives the live controller of the boot scene through level loads, restarts, wins, fails and
 * scene set-up, and reads the results back from the active scene, static game data, the save file,
 * the log and the recorded SDK events. Most tests build a harness, call Boot, ask for a level and
 * then run one frame with FinishLoad, because the load is only carried out on that step. Values
 * the controller sets inside the call, such as the theme or a corrected level, can be checked
 * before that frame; what belongs to the new scene can only be checked after it. Table tests that
 * need a clean start build a new harness for each case.
 */
#include <gtest/gtest.h>

#include "FlowTestSupport.h"
#include "GameHarness.h"
#include "characters/EnemyController.h"
#include "effects/ExplosiveBarrel.h"
#include "flow/GameController.h"
#include "game/DataKS.h"
#include "game/GameData.h"
#include "game/SaveFile.h"
#include "level/ThemeSwitcher.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefs.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/sdk/PublisherCore.h"
#include "platform/time/Clocks.h"
#include "screens/LoseController.h"
#include "screens/WinBonusController.h"

using gametest::GameHarness;
using platform::GameObject;
using platform::SceneManager;
using namespace flowtest;

namespace {

// Reads the level from the file on disk rather than from memory, so it shows what a new run would
// find. A failed read is reported here and returns -1, which no caller expects as a level, so the
// comparison fails too.
int SavedLevel() {
    SaveFile::Loaded loaded = SaveFile::Read(GameData::saveFilePath, SaveFile::LibraryName());
    EXPECT_TRUE(loaded.record) << loaded.error;
    return loaded.record ? loaded.record->level : -1;
}

// One row of the level table. The build index is the scene level plus one, since index 0 is the
// boot scene. The theme is the scene level divided by five, modulo five: level 40 plays scene
// level 14, so its theme is 2. The saved level keeps the unwrapped number, except that a negative
// one is stored corrected.
struct LevelCase {
    int level;
    int buildIndex;
    bool mirror;
    int theme;
    int savedLevel;
};

}  // namespace

// With 31 levels, the first five scenes are left out of later laps, so a lap is 26 levels long.
// Level 35 is 4 past the end and plays scene level 5 + 4 = 9, build index 10, mirrored. Level 57
// is 26 past the end, which starts the second lap at scene level 5 without mirroring, and level 83
// starts the third, mirrored again.
TEST(GameControllerLevels, EachLevelNumberLoadsItsSceneWithItsMirroringAndTheme) {
    const LevelCase cases[] = {
        {-1, 31, false, 1, 30},  // wraps to the last level
        {0, 1, false, 0, 0},    {4, 5, false, 0, 4},
        {5, 6, false, 1, 5},    {29, 30, false, 0, 29},
        {30, 31, false, 1, 30}, {31, 6, true, 1, 31},  // the first lap after the last scene is mirrored
        {35, 10, true, 1, 35},  {40, 15, true, 2, 40},
        {56, 31, true, 1, 56},  {57, 6, false, 1, 57},  // the second lap is not
        {83, 6, true, 1, 83},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE("LoadLevel(" + std::to_string(c.level) + ")");
        GameHarness h;
        GameController& controller = Boot(h);
        controller.LoadLevel(c.level);
        FinishLoad(h);
        EXPECT_EQ(ActiveBuildIndex(), c.buildIndex);
        EXPECT_EQ(controller.doMirror, c.mirror);
        EXPECT_EQ(ThemeSwitcher::Theme, c.theme);
        EXPECT_EQ(GameData::level, c.savedLevel);
        EXPECT_EQ(SavedLevel(), c.savedLevel) << "the level is saved as it is loaded";
        EXPECT_FALSE(controller.gameStarted);
        EXPECT_FALSE(controller.gameOver);
    }
}

// A negative level wraps upwards by whole multiples of 31 until it lies in 0 to 30. For -1000,
// adding 33 * 31 = 1023 gives 23. Exact multiples such as -31 and -62 must give 0 and not 31,
// which would already belong to the mirrored lap.
TEST(GameControllerLevels, ANegativeLevelIsCorrectedAndTheCorrectionLogged) {
    GameHarness h;
    GameController& controller = Boot(h);
    controller.LoadLevel(-1);
    EXPECT_TRUE(h.Logged("LoadLevel: level variable below zero, correcting with maxLevel(31)... 30"));
    FinishLoad(h);
    EXPECT_EQ(ActiveBuildIndex(), 31);
    struct Case {
        int level, corrected;
    };
    const Case cases[] = {{-31, 0}, {-5, 26}, {-32, 30}, {-33, 29}, {-62, 0}, {-1000, 23}};
    for (const Case& c : cases) {
        controller.LoadLevel(c.level);
        EXPECT_TRUE(h.Logged("correcting with maxLevel(31)... " + std::to_string(c.corrected))) << c.level;
        EXPECT_EQ(GameData::level, c.corrected) << "never a level before the first: " << c.level;
        FinishLoad(h);
        EXPECT_EQ(ActiveBuildIndex(), c.corrected + 1) << c.level;
    }
}

// ChooseScene is called directly, without a harness or a loaded scene, so the rule can be tried
// with other level counts. With 10 levels a lap has five scenes: 14 is 4 past the end and gives
// scene 9 mirrored, 15 begins the next lap at scene 5 unmirrored. With 6 levels the lap is a
// single scene, so only the mirroring changes from one level to the next.
TEST(GameControllerLevels, SceneChoiceMatchesTheWrapRuleForOtherSceneCounts) {
    struct Case {
        int level, maxLevel, scene;
        bool mirror;
    };
    const Case cases[] = {{9, 10, 9, false},  {10, 10, 5, true}, {14, 10, 9, true},
                          {15, 10, 5, false}, {6, 6, 5, true},   {7, 6, 5, false}};
    for (const Case& c : cases) {
        GameController::SceneChoice s = GameController::ChooseScene(c.level, c.maxLevel);
        EXPECT_EQ(s.sceneLevel, c.scene) << c.level << " of " << c.maxLevel;
        EXPECT_EQ(s.mirror, c.mirror) << c.level << " of " << c.maxLevel;
    }
}

// Level 40 is chosen because its two theme rules disagree: loading uses scene level 14, giving 14
// / 5 = 2, while restarting uses the saved 40, giving 8 mod 5 = 3. A level whose two results were
// equal would not show which rule was applied.
TEST(GameControllerLevels, RestartTakesTheThemeFromTheSavedLevelAndKeepsTheMirroring) {
    GameHarness h;
    GameController& controller = Boot(h);
    controller.LoadLevel(40);
    FinishLoad(h);
    ASSERT_EQ(ThemeSwitcher::Theme, 2);
    // Non-zero counts are planted first, so that the zeros after the restart prove a reset.
    controller.shootNum = 4;
    controller.headShoot = 3;
    controller.RestartGame();
    EXPECT_EQ(ThemeSwitcher::Theme, 3) << "(40 / 5) mod 5, not the wrapped scene level's theme";
    FinishLoad(h);
    EXPECT_EQ(ActiveBuildIndex(), 15);
    EXPECT_TRUE(controller.doMirror);
    EXPECT_EQ(controller.shootNum, 0) << "each attempt counts its own shots";
    EXPECT_EQ(controller.headShoot, 0);
    GameObject* prop = GameObject::Find("Level");
    ASSERT_NE(prop, nullptr) << "the level geometry is tagged to mirror";
    // A negative x scale is the mark of mirroring. The flip belongs to the loaded objects, so it
    // has to be applied again each time the scene is loaded.
    EXPECT_LT(prop->transform().localScale().x, 0) << "the reloaded scene is mirrored again";
}

TEST(GameControllerLevels, AnOverriddenThemeWinsOverEveryLoadAndRestart) {
    GameHarness h;
    GameController& controller = Boot(h);
    controller.overrideTheme = 3;
    // None of these levels would get theme 3 by itself, on load or on restart: the rules give 0,
    // 2, 1 and 1. A theme of 3 can therefore only come from the override.
    for (int level : {0, 12, 31, 57}) {
        controller.LoadLevel(level);
        EXPECT_EQ(ThemeSwitcher::Theme, 3) << "LoadLevel(" << level << ")";
        FinishLoad(h);
        controller.RestartGame();
        EXPECT_EQ(ThemeSwitcher::Theme, 3) << "restart of " << level;
        FinishLoad(h);
    }
}

TEST(GameControllerLevels, TheRKeyRestartsTheLevel) {
    GameHarness h;
    GameController& controller = Boot(h);
    controller.LoadLevel(2);
    FinishLoad(h);
    controller.gameStarted = true;
    // The marker is an ordinary scene object, not one kept across loads. The build index is the
    // same before and after a restart, so only the marker's disappearance shows that the scene was
    // really replaced.
    GameObject* marker = GameObject::Create("marker");
    h.PressKey(platform::Key::R);
    FinishLoad(h);
    EXPECT_FALSE(controller.gameStarted);
    EXPECT_EQ(ActiveBuildIndex(), 3);
    EXPECT_EQ(GameObject::Find("marker"), nullptr) << "the scene was loaded anew";
    (void)marker;
}

// The fixture is loaded directly instead of through LoadLevel, so the mirror flag set beforehand
// is the one the scene set-up uses. Expected values are the authored x scale with its sign changed
// for flipped objects, for example 2 becomes -2 for the prop, while the player and the sun keep
// theirs.
TEST(GameControllerMirror, OnlyTaggedObjectsAndPathRootsAreFlipped) {
    GameHarness h;
    GameController& controller = Boot(h);
    controller.doMirror = true;
    ASSERT_TRUE(h.LoadScene(GameHarness::Fixture("game/mirror.json").string()));
    struct Case {
        const char* path;
        float x;
    };
    const Case cases[] = {
        {"Prop", -2},     {"Thug", -1},         {"Hostage", -1},
        {"PathRoot", -1}, {"PathRoot/Node", 1},  // a path node under its root follows the root's flip
        {"Player", 1},    {"Sun", 1},           {"Walls/Crate", -1.5f},
    };
    // Mirroring touches x alone, so y must remain 1 on each object, flipped or not.
    for (const Case& c : cases) {
        GameObject* go = GameObject::Find(c.path);
        ASSERT_NE(go, nullptr) << c.path;
        EXPECT_FLOAT_EQ(go->transform().localScale().x, c.x) << c.path;
        EXPECT_FLOAT_EQ(go->transform().localScale().y, 1) << c.path;
    }
    // A barrel's blast goes off where the barrel stands in the mirrored level, not where it woke.
    h.Step();
    // The centre is read after a further frame, once the barrel can have taken up its mirrored
    // position. A negative x with y and z positive puts the blast on the mirrored side.
    const ExplosiveBarrel* drum = GameObject::Find("Level/Drum")->GetComponent<ExplosiveBarrel>();
    ASSERT_NE(drum, nullptr);
    EXPECT_FLOAT_EQ(drum->explosionCenter.x, -5);
    EXPECT_FLOAT_EQ(drum->explosionCenter.y, 3);
    EXPECT_FLOAT_EQ(drum->explosionCenter.z, 2);
}

// Loads the same fixture with the flag off. The scales of 2 and 1 seen here are the authored ones,
// which shows that the negative values in the mirrored case come from the flip and not from the
// scene file.
TEST(GameControllerMirror, AnUnmirroredLevelKeepsItsScales) {
    GameHarness h;
    GameController& controller = Boot(h);
    controller.doMirror = false;
    ASSERT_TRUE(h.LoadScene(GameHarness::Fixture("game/mirror.json").string()));
    EXPECT_FLOAT_EQ(GameObject::Find("Prop")->transform().localScale().x, 2);
    EXPECT_FLOAT_EQ(GameObject::Find("PathRoot")->transform().localScale().x, 1);
}

// The first call decides the level, and any later Win or Fail is ignored until another load. A
// second win must not raise the level twice, so two wins from level 3 end at 4, and a win after a
// fail leaves it at 3.
TEST(GameControllerEnd, WinAndFailHappenOncePerLevel) {
    struct Case {
        const char* name;
        std::vector<bool> calls;  // true: Win, false: Fail
        int finishes, fails, levelAfter;
    };
    const Case cases[] = {
        {"win twice", {true, true}, 1, 0, 4},
        {"fail twice", {false, false}, 0, 1, 3},
        {"fail after win", {true, false}, 1, 0, 4},
        {"win after fail", {false, true}, 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        GameController& controller = Boot(h);
        controller.LoadLevel(3);
        FinishLoad(h);
        for (bool win : c.calls) win ? controller.Win() : controller.Fail();
        EXPECT_TRUE(controller.gameOver);
        EXPECT_EQ(CountCalls("publisher.stats", "LevelFinish"), c.finishes);
        EXPECT_EQ(CountCalls("publisher.stats", "LevelFail"), c.fails);
        auto progressions = platform::SdkEvents::Read("analytics", "Progression");
        ASSERT_EQ(progressions.size(), 1u) << "one analytics event per level end";
        // Analytics names count from one, so level 3 is reported as level_4 whether it was won or
        // lost.
        EXPECT_EQ(progressions[0]["args"]["name"], "level_4");
        EXPECT_EQ(GameData::level, c.levelAfter);
        EXPECT_EQ(SavedLevel(), 3) << "the raised level is saved by the next load, not by the win";
    }
}

// Win raises the level as well as reporting it, so a report built from the raised number would be
// one too high. Level 6 must appear as L_6 in the publisher event, which counts from zero, and as
// level_7 in analytics, which counts from one.
TEST(GameControllerEnd, WinReportsTheLevelJustPlayed) {
    GameHarness h;
    GameController& controller = Boot(h);
    controller.LoadLevel(6);
    FinishLoad(h);
    controller.Win();
    auto finish = platform::SdkEvents::Read("publisher.stats", "LevelFinish");
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_EQ(finish[0]["args"]["level"], "L_6");
    auto progress = platform::SdkEvents::Read("analytics", "Progression");
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0]["args"]["name"], "level_7");
}

// The home event belongs to the first level scene entered after boot. The second load and the
// restart are there to show that neither adds another, and the flag remains set to remember that
// it was sent.
TEST(GameControllerSetUp, TheBootSceneReportsLoadingAndTheFirstLevelHomeOnce) {
    GameHarness h;
    GameController& controller = Boot(h);
    EXPECT_EQ(CustomEventIds(), std::vector<std::string>{"app_loading_show"});
    controller.LoadLevel(0);
    FinishLoad(h);
    controller.LoadLevel(1);
    FinishLoad(h);
    controller.RestartGame();
    FinishLoad(h);
    EXPECT_EQ(CustomEventIds(), (std::vector<std::string>{"app_loading_show", "app_home_show"}));
    EXPECT_TRUE(controller.Upreport);
}

TEST(GameControllerSetUp, ALoadCancelsWhatThePreviousSceneScheduled) {
    GameHarness h;
    GameController& controller = Boot(h);
    controller.LoadLevel(2);
    FinishLoad(h);
    // This stands for a delayed fail left over from level 2. The three seconds stepped later
    // outlast its two-second delay, so it would have fired by then if the load had not cancelled
    // it.
    controller.Invoke("Fail", 2, [&controller] { controller.Fail(); });
    // A slowed level clock is left behind as well. The clock must be back at 1 after the load, or
    // the next level would start in slow motion.
    controller.GetLevelClock()->localTimeScale = 0.25f;
    controller.LoadLevel(3);
    FinishLoad(h);
    h.StepSeconds(3);
    EXPECT_FALSE(controller.gameOver) << "a hostage's pending Fail must not end the next level";
    EXPECT_EQ(CountCalls("publisher.stats", "LevelFail"), 0);
    EXPECT_FLOAT_EQ(platform::Clocks::Get().Find("Level")->localTimeScale, 1);
}

// The shop button is hidden once the player has as many entries as the four-weapon catalogue, and
// the upgrade tabs appear from level 1 on. The panels are made to survive scene loads, because the
// controller holds pointers to them across the load.
TEST(GameControllerSetUp, MenusShopButtonAndUpgradeTabsFollowTheLevel) {
    struct Case {
        int level;
        std::vector<int32_t> owned;
        bool shopButton, upgradeTabs;
    };
    const Case cases[] = {
        {0, {0}, true, false},
        {1, {0}, true, true},
        {2, {0, 1, 2, 3}, false, true},
        {2, {0, 0, 1, 1}, false, true},  // entries are counted, repeats and all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        GameHarness h;
        GameController& controller = Boot(h);
        controller.data = Catalogue(4);
        // Each panel starts in the state opposite to the expected one, so a controller that left
        // it untouched would fail the check.
        controller.menuMain = PersistentPanel("MainMenu", false);
        controller.shopButton = PersistentPanel("ShopButton", !c.shopButton);
        controller.upgradeTabs = PersistentPanel("UpgradeTabs", !c.upgradeTabs);
        GameData::weaponsUnlocked = c.owned;
        controller.LoadLevel(c.level);
        FinishLoad(h);
        EXPECT_TRUE(controller.menuMain->activeSelf());
        EXPECT_EQ(controller.shopButton->activeSelf(), c.shopButton);
        EXPECT_EQ(controller.upgradeTabs->activeSelf(), c.upgradeTabs);
    }
}

// On this channel the missing weapons are appended behind those already owned, so {0, 2} becomes
// {0, 2, 1, 3} with the original order kept. Loading three times shows that weapons already in the
// list are not added again.
TEST(GameControllerSetUp, TestersOwnEveryWeaponWithoutTheListGrowingOnEveryLoad) {
    GameHarness h;
    platform::PublisherCore::SetChannelOverride("common");
    GameController& controller = Boot(h);
    controller.data = Catalogue(4);
    GameData::weaponsUnlocked = {0, 2};
    for (int load = 0; load < 3; ++load) {
        controller.LoadLevel(load);
        FinishLoad(h);
        EXPECT_EQ(GameData::weaponsUnlocked, (std::vector<int32_t>{0, 2, 1, 3})) << "after load " << load;
    }
    // The override is set through a static call, so it is cleared by hand to keep it away from the
    // tests that follow.
    platform::PublisherCore::ClearChannelOverride();
}

// Uses the same catalogue and the same owned weapons as the tester case, so the channel name is
// what makes the difference.
TEST(GameControllerSetUp, ANormalChannelLeavesTheOwnedWeaponsAlone) {
    GameHarness h;
    platform::PublisherCore::SetChannelOverride("oppo");
    GameController& controller = Boot(h);
    controller.data = Catalogue(4);
    GameData::weaponsUnlocked = {0, 2};
    controller.LoadLevel(1);
    FinishLoad(h);
    EXPECT_EQ(GameData::weaponsUnlocked, (std::vector<int32_t>{0, 2}));
    platform::PublisherCore::ClearChannelOverride();
}

// The list starts with the root object itself, followed by its active descendants in hierarchy
// order. Code that walks it must not assume that each entry is a child of the root.
TEST(GameControllerSetUp, EnemiesAreTheActiveOnesUnderTheEnemiesRoot) {
    GameHarness h;
    Boot(h);
    ASSERT_TRUE(h.LoadScene(GameHarness::Fixture("game/enemies.json").string()));
    std::vector<std::string> names;
    for (auto& e : GameController::instance->enemy) names.push_back(e->gameObject().name);
    EXPECT_EQ(names, (std::vector<std::string>{"Enemies", "A", "B"}));
}

// A missing stored version reads as "-1", and the flag is then set at boot. Loading level 0
// changes nothing; loading level 1 stores the controller's version and clears the flag, so that a
// later start finds the version already stored.
TEST(GameControllerSetUp, AskRatingStoresTheVersionOnceAPlayerHasPassedTheFirstLevel) {
    GameHarness h;
    GameController& controller = Boot(h);
    ASSERT_TRUE(controller.askRating) << "a fresh data folder has no stored version";
    controller.LoadLevel(0);
    FinishLoad(h);
    EXPECT_TRUE(controller.askRating);
    EXPECT_EQ(platform::Prefs::GetString("gameVersion", "-1"), "-1");
    controller.LoadLevel(1);
    FinishLoad(h);
    EXPECT_FALSE(controller.askRating);
    EXPECT_EQ(platform::Prefs::GetString("gameVersion", "-1"), controller.version);
}

// The boot scene has no level to play, so a start there must leave the flag unset and send no
// event.
TEST(GameControllerStart, InTheBootSceneStartDoesNothing) {
    GameHarness h;
    GameController& controller = Boot(h);
    controller.StartGame();
    EXPECT_FALSE(controller.gameStarted);
    EXPECT_TRUE(CustomEvents("self_Start").empty());
    EXPECT_EQ(CountCalls("publisher.stats", "LevelStart"), 0);
}

// The same level appears in three forms: "2" and "L_2" count from zero in the publisher events,
// and level_3 counts from one in analytics.
TEST(GameControllerStart, StartRunsThePlayerAndReportsTheStart) {
    GameHarness h;
    GameController& controller = Boot(h);
    controller.LoadLevel(2);  // shown as level 3: never an offer
    FinishLoad(h);
    ASSERT_TRUE(controller.menuMain);
    controller.StartGame();
    EXPECT_TRUE(controller.gameStarted);
    EXPECT_FALSE(controller.gameOver);
    EXPECT_FALSE(controller.menuMain->activeSelf());
    EXPECT_FALSE(h.Logged("Player not found"));
    auto start = CustomEvents("self_Start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0]["args"]["attributes"], (nlohmann::json{{"level", "2"}, {"start", "1"}}));
    auto level = platform::SdkEvents::Read("publisher.stats", "LevelStart");
    ASSERT_EQ(level.size(), 1u);
    EXPECT_EQ(level[0]["args"]["level"], "L_2");
    auto progress = platform::SdkEvents::Read("analytics", "Progression");
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0]["args"]["name"], "level_3");
    // Taken after the start but before any frame has run, so the distance measured below is what
    // the player covers in one second of play.
    const glm::vec3 before = GameObject::FindWithTag("Player")->transform().position();
    h.StepSeconds(1);
    EXPECT_GT(glm::distance(GameObject::FindWithTag("Player")->transform().position(), before), 0.5f)
        << "the player rides the path once started";
}

// The fixture holds no player. Its level is set directly in the game data because no LoadLevel
// call does it here. Both publisher events are sent regardless, while the analytics start depends
// on finding the player.
TEST(GameControllerStart, StartWithoutAPlayerLogsItAndStillReports) {
    GameHarness h;
    GameController& controller = Boot(h);
    GameData::level = 2;
    ASSERT_TRUE(h.LoadScene(GameHarness::Fixture("game/enemies.json").string()));
    controller.StartGame();
    EXPECT_TRUE(controller.gameStarted) << "the flags are set as if started";
    EXPECT_TRUE(h.Logged("Player not found", platform::LogType::Error));
    EXPECT_EQ(CustomEvents("self_Start").size(), 1u);
    EXPECT_EQ(CountCalls("publisher.stats", "LevelStart"), 1);
    EXPECT_TRUE(platform::SdkEvents::Read("analytics", "Progression").empty()) << "no player, no progression start";
}

// Play time accumulates over sessions: the stored 100 seconds plus about one second of running.
// The limits leave room for the boot frame and rounding, and the value is read from the file to
// show that quitting writes it.
TEST(GameControllerQuit, QuittingAddsTheRunningTimeToThePlayTimeAndSaves) {
    GameHarness h;
    Boot(h);
    GameData::playTime = 100;
    h.StepSeconds(1);
    h.engine().Quit();
    SaveFile::Loaded loaded = SaveFile::Read(GameData::saveFilePath, SaveFile::LibraryName());
    ASSERT_TRUE(loaded.record) << loaded.error;
    EXPECT_GT(loaded.record->playTime, 100.9f);
    EXPECT_LT(loaded.record->playTime, 101.5f);
}

// The controller from boot survives the load and meets another one in the fixture. The newcomer
// must take its whole object with it and must not run the scene set-up, since that would send the
// home event a second time.
TEST(GameControllerLifecycle, ASecondControllerRemovesItsWholeObject) {
    GameHarness h;
    GameController& first = Boot(h);
    ASSERT_TRUE(h.LoadScene(GameHarness::Fixture("game/second_controller.json").string()));
    h.Step(1);
    EXPECT_EQ(GameController::instance.get(), &first);
    EXPECT_EQ(GameObject::Find("LevelController"), nullptr);
    EXPECT_EQ(CustomEvents("app_home_show").size(), 1u) << "only the live controller sets the scene up";
}

// The three clocks are children of the game clock, and a clock's effective scale is its own
// multiplied by its parent's. Stopping the game clock therefore stops all three, while the
// player's 0.5 slows only the player and leaves the enemies at 1.
TEST(GameControllerLifecycle, TheLevelEnemyAndPlayerClocksFollowTheGameClock) {
    GameHarness h;
    GameController& controller = Boot(h);
    platform::Clocks& clocks = platform::Clocks::Get();
    controller.GetGameClock()->localTimeScale = 0;
    for (const char* key : {"Level", "Enemy", "Player"}) EXPECT_FLOAT_EQ(clocks.TimeScale(key), 0) << key;
    controller.GetGameClock()->localTimeScale = 1;
    controller.GetPlayerClock()->localTimeScale = 0.5f;
    EXPECT_FLOAT_EQ(clocks.TimeScale("Player"), 0.5f);
    EXPECT_FLOAT_EQ(clocks.TimeScale("Enemy"), 1);
    EXPECT_EQ(controller.GetLevelClock(), clocks.Find("Level"));
}

// The screen has to be open as soon as Win returns, with no frame run in between, whatever the
// level, the gate setting or the no-ads flag.
TEST(GameControllerEnd, AWinOpensTheWinBonusScreenWithOrWithoutTheInterstitialGate) {
    struct Case {
        int level;
        bool beforeWin, noAds;
    };
    const Case cases[] = {{1, false, false}, {1, true, false}, {4, true, false}, {4, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.beforeWin ? " gate" : "") + (c.noAds ? " no ads" : ""));
        GameHarness h;
        GameController& controller = Boot(h);
        controller.interstitialBeforeWin = c.beforeWin;
        controller.noAds = c.noAds;
        controller.LoadLevel(c.level);
        FinishLoad(h);
        ASSERT_TRUE(controller.winMenu);
        EXPECT_FALSE(controller.winMenu->gameObject().activeSelf()) << "hidden by the scene set-up";
        controller.Win();
        EXPECT_TRUE(controller.winMenu->gameObject().activeSelf());
        EXPECT_FALSE(controller.loseMenu->gameObject().activeSelf());
    }
}

// A fail leaves the level number as it was, so a restart plays the same level. The menus outlive
// the reload, which is why the scene set-up must hide the lose screen again.
TEST(GameControllerEnd, AFailOpensTheLoseScreen) {
    GameHarness h;
    GameController& controller = Boot(h);
    controller.LoadLevel(2);
    FinishLoad(h);
    ASSERT_TRUE(controller.loseMenu);
    controller.Fail();
    EXPECT_TRUE(controller.loseMenu->gameObject().activeSelf());
    EXPECT_FALSE(controller.winMenu->gameObject().activeSelf());
    EXPECT_EQ(GameData::level, 2);
    controller.RestartGame();
    FinishLoad(h);
    EXPECT_FALSE(controller.loseMenu->gameObject().activeSelf()) << "the restarted level hides it again";
    EXPECT_FALSE(controller.gameOver);
}

// The accepted range is 6 to 31. Later laps repeat MaxLevel minus five scenes, so 5 would leave an
// empty lap, and 40 would point beyond the scenes of the build. Values outside the range are
// logged as an error and replaced by 31.
TEST(GameControllerLifecycle, AMaxLevelTheBuildCannotServeIsReportedAndReplaced) {
    struct Case {
        int maxLevel, used;
        bool reported;
    };
    const Case cases[] = {{10, 10, false}, {31, 31, false}, {5, 31, true}, {0, 31, true}, {40, 31, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("MaxLevel " + std::to_string(c.maxLevel));
        GameHarness h;
        GameObject* go = GameObject::Create("Checked");
        // The object is inactive while the component is added, so the controller wakes with the
        // test's MaxLevel already in place.
        go->SetActive(false);
        auto* controller = go->AddComponent<GameController>();
        controller->MaxLevel = c.maxLevel;
        go->SetActive(true);
        EXPECT_EQ(controller->MaxLevel, c.used);
        EXPECT_EQ(h.Logged("MaxLevel " + std::to_string(c.maxLevel) + " must be above 5", platform::LogType::Error),
                  c.reported);
        // Level 57 lies past the end for each limit that can be in use. With 10 it is 47 past, and
        // 47 mod 5 = 2 gives scene level 7; with 31 it gives scene level 5.
        controller->LoadLevel(57);
        h.Step(1);
        EXPECT_GE(ActiveBuildIndex(), 1) << "every level number reaches a level scene";
    }
}

// Levels 5 and 31 share one scene, so any difference in position comes from mirroring. Path,
// finish and enemies must move together: if one stayed behind, the player would ride away from the
// exit or past enemies standing on the wrong side.
TEST(GameControllerMirror, AMirroredLapFlipsTheLevelItsEnemiesAndItsPathTogether) {
    GameHarness h;
    GameController& controller = Boot(h);
    // The last path node, the finish line and the first enemy, whatever the level's layout.
    auto landmarks = [] {
        std::vector<GameObject*> out;
        GameObject* path = GameObject::FindWithTag("Path");
        GameObject* enemies = GameObject::Find("Enemies");
        EXPECT_TRUE(path && !path->transform().children().empty() && enemies &&
                    !enemies->transform().children().empty());
        // The expectation above records a failure but does not stop the function, and a fatal
        // assertion cannot be used in a lambda that returns a value. This check prevents the null
        // or empty access below; the caller then sees fewer than three entries.
        if (!path || !enemies || path->transform().children().empty() || enemies->transform().children().empty())
            return out;
        out.push_back(&path->transform().children().back()->gameObject());
        out.push_back(GameObject::Find("Finish"));
        out.push_back(&enemies->transform().children().front()->gameObject());
        return out;
    };
    controller.LoadLevel(5);
    FinishLoad(h);
    std::vector<glm::vec3> plain;
    // Positions are copied because the objects themselves are gone after the next load. A missing
    // object becomes a zero vector, which keeps the three entries aligned with the names.
    for (GameObject* go : landmarks()) plain.push_back(go ? go->transform().position() : glm::vec3(0));
    ASSERT_EQ(plain.size(), 3u);
    controller.LoadLevel(31);  // the same scene, mirrored
    FinishLoad(h);
    std::vector<GameObject*> mirrored = landmarks();
    ASSERT_EQ(mirrored.size(), 3u);
    const char* names[] = {"the exit node", "the finish", "the first enemy"};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_NE(mirrored[i], nullptr) << names[i];
        EXPECT_NEAR(mirrored[i]->transform().position().x, -plain[i].x, 1e-3f) << names[i];
        EXPECT_NEAR(mirrored[i]->transform().position().z, plain[i].z, 1e-3f) << names[i];
    }
    // A negative world scale would leave the enemy mirrored. Flips along its parent chain must
    // cancel out, as two factors of -1 give +1.
    EXPECT_GT(mirrored[2]->transform().lossyScale().x, 0) << "a flipped place, an upright enemy";
}

// The last usable level is 2147483645, two below the largest 32-bit integer, so adding one or two
// to it cannot overflow. Larger numbers are lowered to it before they are stored and saved, and a
// win there leaves the level unchanged.
TEST(GameControllerLevels, TheLastLevelTheHudCanNumberIsPlayedAgainRatherThanCountedPast) {
    const int32_t last = 2147483647 - 2;
    GameHarness h;
    GameController& controller = Boot(h);
    controller.LoadLevel(2147483647);
    FinishLoad(h);
    EXPECT_EQ(GameData::level, last) << "a level beyond what the game can show loads as the last";
    EXPECT_EQ(SavedLevel(), last);
    controller.Win();
    EXPECT_EQ(GameData::level, last);
}
