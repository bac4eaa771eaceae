/*
 * Runs the boot scene from different starting points: no save, a valid save, an unreadable save, a
 * test channel and a second visit. Loading the scene prepares the game data at once, and after
 * three seconds the boot asks the controller for the saved level. Anything the boot should find,
 * such as a save file or a channel override, must therefore be set up before the scene is loaded,
 * and the clock is then stepped past the three-second mark.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FlowTestSupport.h"
#include "GameHarness.h"
#include "flow/GameController.h"
#include "flow/Init.h"
#include "game/DataKS.h"
#include "game/GameData.h"
#include "game/SaveFile.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/sdk/PublisherCore.h"

using gametest::GameHarness;
using platform::GameObject;
using namespace flowtest;

namespace {

/// A save holding `level`, written where the boot looks for it.
void WriteSaveWithLevel(const std::filesystem::path& dataDir, int level) {
    // The boot has not run yet, so the folder has to be created before the file can be written.
    std::filesystem::create_directories(dataDir / "Data");
    DataKS record;
    record.level = level;
    record.weapon = "default";
    record.weaponsUnlocked = std::vector<int32_t>{0};
    record.earningsTime = -1;
    ASSERT_EQ(SaveFile::Write(dataDir / "Data" / "savedata.dat", record, SaveFile::LibraryName()), "");
}

}  // namespace

TEST(Boot, AFreshDataFolderGetsASaveAndLevelZeroThreeSecondsLater) {
    GameHarness h;
    const auto save = h.dataDir() / "Data" / "savedata.dat";
    ASSERT_FALSE(std::filesystem::exists(save));
    ASSERT_TRUE(h.LoadScene("Init"));
    EXPECT_TRUE(std::filesystem::exists(save)) << "the save is written before any level loads";
    EXPECT_EQ(GameData::saveFilePath, save.string());
    EXPECT_FALSE(GameData::init);
    EXPECT_EQ(GameData::build, 1);
    EXPECT_EQ(platform::Time::targetFrameRate(), 60);
    EXPECT_FLOAT_EQ(platform::AudioListener::volume(), 1);
    // The two steps lie on either side of the three-second mark: 2.9 seconds is too early, and 3.1
    // in total is just past it.
    h.StepSeconds(2.9f);
    EXPECT_EQ(ActiveBuildIndex(), 0) << "the loading screen stays for three seconds";
    h.StepSeconds(0.2f);
    EXPECT_EQ(ActiveBuildIndex(), 1);
    EXPECT_EQ(CustomEventIds(), (std::vector<std::string>{"app_loading_show", "app_home_show"}));
}

// Both saves lead to build index 8, so the mirroring tells them apart. Level 33 is 2 past the end
// of the 31 levels, which gives scene level 5 + 2 = 7 on the mirrored lap.
TEST(Boot, TheSavedLevelChoosesTheSceneThroughTheController) {
    struct Case {
        int saved, buildIndex;
        bool mirror;
    };
    const Case cases[] = {{7, 8, false}, {33, 8, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("saved level " + std::to_string(c.saved));
        GameHarness h;
        WriteSaveWithLevel(h.dataDir(), c.saved);
        ASSERT_TRUE(h.LoadScene("Init"));
        EXPECT_EQ(GameData::level, c.saved);
        h.StepSeconds(3.1f);
        EXPECT_EQ(ActiveBuildIndex(), c.buildIndex);
        ASSERT_TRUE(GameController::instance);
        EXPECT_EQ(GameController::instance->doMirror, c.mirror);
    }
}

TEST(Boot, NothingLoadsWhenAnotherSceneIsActiveAfterThreeSeconds) {
    GameHarness h;
    ASSERT_TRUE(h.LoadScene("Init"));
    GameObject* boot = GameObject::Find("Boot");
    ASSERT_NE(boot, nullptr);
    platform::DontDestroyOnLoad(boot);  // keep the pending continue alive across the load
    h.StepSeconds(1);
    GameController::instance->LoadLevel(4);
    // That makes 3.5 seconds since boot, so the pending continue has come due while level 4 was
    // active. Calling it directly afterwards shows that the active scene is what stops it, not the
    // timing.
    h.StepSeconds(2.5f);
    EXPECT_EQ(ActiveBuildIndex(), 5);
    EXPECT_EQ(GameData::level, 4);
    boot->GetComponent<Init>()->ContinueToMainMenu();
    h.Step(1);
    EXPECT_EQ(ActiveBuildIndex(), 5);
}

TEST(Boot, TheDataIsPreparedOncePerProcess) {
    GameHarness h;
    ASSERT_TRUE(h.LoadScene("Init"));
    // This amount exists only in memory, so reading the save again would overwrite it.
    GameData::coins = 4321;
    Init::InitGameData();
    EXPECT_EQ(GameData::coins, 4321) << "a second call must not reload the save";
}

TEST(Boot, EnteringTheBootSceneAgainLoadsTheCurrentLevel) {
    GameHarness h;
    ASSERT_TRUE(h.LoadScene("Init"));
    h.StepSeconds(3.1f);
    ASSERT_EQ(ActiveBuildIndex(), 1);
    // Level and coins are changed in memory without saving. Reaching build index 3, which is level
    // 2 plus one, shows that the second boot goes by the current values, and the loading event is
    // sent again on each visit.
    GameData::level = 2;
    GameData::coins = 55;
    ASSERT_TRUE(h.LoadScene("Init"));
    EXPECT_EQ(GameData::coins, 55) << "the save is not read again";
    h.StepSeconds(3.1f);
    EXPECT_EQ(ActiveBuildIndex(), 3);
    EXPECT_EQ(CustomEvents("app_loading_show").size(), 2u);
}

TEST(Boot, AnUnreadableSaveStillReachesTheFirstLevel) {
    GameHarness h;
    std::filesystem::create_directories(h.dataDir() / "Data");
    {
        std::ofstream bad(h.dataDir() / "Data" / "savedata.dat", std::ios::binary);
        bad << "not a save";
    }
    ASSERT_TRUE(h.LoadScene("Init"));
    h.StepSeconds(3.1f);
    EXPECT_EQ(ActiveBuildIndex(), 1);
    bool keptAside = false;
    // Only the start of the name is compared, so whatever suffix the kept copy carries is
    // accepted.
    for (auto& e : std::filesystem::directory_iterator(h.dataDir() / "Data"))
        keptAside |= e.path().filename().string().rfind("savedata.dat.unreadable", 0) == 0;
    EXPECT_TRUE(keptAside) << "the player's old file is kept beside the new one";
}

TEST(Boot, ANewGameOnATestChannelStartsRich) {
    struct Case {
        const char* channel;
        int coins;
    };
    const Case cases[] = {{"common", 99999}, {"sucai", 99999}, {"oppo", 0}, {"desktop", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        GameHarness h;
        // The new game, with its starting coins, is made while the scene loads, so the channel has
        // to be set first. A new harness for each case gives an empty data folder and therefore a
        // new game.
        platform::PublisherCore::SetChannelOverride(c.channel);
        ASSERT_TRUE(h.LoadScene("Init"));
        EXPECT_EQ(GameData::coins, c.coins) << "the bridge must be awake when the boot makes the new game";
        platform::PublisherCore::ClearChannelOverride();
    }
}
