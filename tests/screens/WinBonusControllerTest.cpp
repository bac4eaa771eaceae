// The win bonus screen: its stage paths, the unlock queue, the headshot rate, the multiplier dial
// and what each way out pays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ScreenTestSupport.h"
#include "platform/sdk/PublisherAds.h"
#include "platform/sdk/PublisherCore.h"
#include "platform/ui/Strings.h"
#include "screens/WinBonusController.h"
#include "services/DNZQManager.h"

using platform::GameObject;
using screentest::ScreenWorld;

namespace {

// Common ground for the screen's tests: five weapons of which only number 0 is owned, so the
// unlock queue becomes 1, 2, 3, 4, and 100 coins on level 1. Tests that want the coin stage
// straight away own all five weapons before they call Open().
class WinBonus : public ::testing::Test {
protected:
    ScreenWorld w;
    GameObject* root = nullptr;
    WinBonusController* bonus = nullptr;

    void SetUp() override {
        screentest::UseCatalogue(5);
        GameData::weaponsUnlocked = {0};
        GameData::weaponProgression = 0;
        GameData::unlockWeapon = 0;
        GameData::coins = 100;
        GameData::level = 1;
    }
    /// What the game controller does on a win: reset, then show.
    void Open() {
        // The screen is spawned inactive so that ResetIU() can run before it wakes. Game data,
        // channel and language therefore have to be set before Open() in order to count.
        root = w.Spawn("ui-winbonus", false);
        bonus = root->GetComponent<WinBonusController>();
        ASSERT_NE(bonus, nullptr);
        bonus->ResetIU();
        root->SetActive(true);
    }
    // An element counts as shown only if all its parents are active too. A path that finds nothing
    // counts as not shown.
    bool Shown(const char* path) const {
        platform::Transform* t = root->transform().Find(path);
        return t && t->gameObject().activeInHierarchy();
    }
    void Tap(const char* path) { w.TapAt(root, path); }
    void Seconds(float s) { w.h.StepSeconds(s); }
    static bool Owns(int index) {
        const auto& owned = GameData::weaponsUnlocked;
        return std::find(owned.begin(), owned.end(), index) != owned.end();
    }
};

}  // namespace

// A win adds one step of strength to the saved progression, and the extra video adds a second.
// With one weapon owned the step is 0.5: from 0.25 the win gives 0.75 and the video 1.25, which
// unlocks. With two owned it is 0.33333, so win and video from 0 reach only 0.66666, which is
// saved for the next win.
TEST_F(WinBonus, EveryPathThroughTheStagesEndsInTheCoinStage) {
    enum class Press { None, Extra, NoExtra, Claim, Decline };
    struct Case {
        const char* name;
        std::vector<int32_t> owned;
        float progression;
        std::vector<Press> presses;  // in order, each once its button is up
        bool unlocked;               // weapon 1 (or the target) joined the owned list
        float savedProgression;
        int32_t savedTarget;
    } cases[] = {
        {"nothing to unlock", {0, 1, 2, 3, 4}, 0, {}, false, 0, 0},
        {"not full, no advertisement", {0}, 0, {Press::NoExtra}, false, 0.5f, 0},
        {"not full, extra progress not enough", {0, 1}, 0, {Press::Extra}, false, 0.66666f, 0},
        {"extra progress fills the gauge", {0}, 0.25f, {Press::Extra}, true, 0, 0},
        {"full, claimed", {0}, 0.5f, {Press::Claim}, true, 0, 0},
        {"full, declined", {0}, 0.5f, {Press::Decline}, false, 0, 1},
        {"three levels at a third count as full", {0, 1}, 0.66666f, {Press::Claim}, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The queue is static and outlives the screen. Without this reset the first case, which
        // owns everything, would leave its empty queue to the cases after it.
        WinBonusController::weaponUnlock.reset();
        GameData::weaponsUnlocked = c.owned;
        GameData::weaponProgression = c.progression;
        GameData::unlockWeapon = 0;
        Open();
        // The target is noted before any press, because a press can move the saved target on.
        const int32_t target = bonus->currentUnlock;
        // The wait lets the opening play until the stage's buttons can be tapped; the one after
        // each press does the same for the next stage.
        Seconds(1.6f);
        for (Press p : c.presses) {
            switch (p) {
                case Press::Extra: Tap("ProgressStage/ExtraButton"); break;
                case Press::NoExtra: Tap("ProgressStage/NoThanks"); break;
                case Press::Claim: Tap("UnlockStage/ClaimButton"); break;
                case Press::Decline: Tap("UnlockStage/NoThanks"); break;
                case Press::None: break;
            }
            Seconds(1.6f);
        }
        Seconds(1.5f);
        EXPECT_TRUE(Shown("CoinsStage"));
        EXPECT_FALSE(Shown("ProgressStage"));
        EXPECT_FALSE(Shown("UnlockStage"));
        // The case without presses has nothing left to unlock, so there is no meaningful target to
        // look up.
        if (!c.presses.empty()) {
            EXPECT_EQ(Owns(target), c.unlocked) << "target " << target;
        }
        if (c.unlocked) {
            EXPECT_EQ(GameData::weapon, "w" + std::to_string(target)) << "the new weapon is equipped";
        }
        // The last case adds 0.66666 and 0.33333, which makes 0.99999 and must still count as
        // full. A full gauge leaves 0 behind whether the weapon is claimed or declined.
        EXPECT_NEAR(GameData::weaponProgression, c.savedProgression, 1e-4f);
        EXPECT_EQ(GameData::unlockWeapon, c.savedTarget);
        platform::DestroyImmediate(root);
    }
}

TEST_F(WinBonus, TheQueueAndTheStrengthFollowWhatIsOwned) {
    GameData::weaponsUnlocked = {0};
    Open();
    ASSERT_TRUE(WinBonusController::weaponUnlock);
    EXPECT_EQ(*WinBonusController::weaponUnlock, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(bonus->unlockStrength, 0.5f);
    EXPECT_EQ(bonus->extraProgressText->text, "+50%");
    // Read straight after opening, before any frame has moved the gauge, so the text is still at
    // its starting value.
    EXPECT_EQ(bonus->progressText->text, "0%");

    struct Case {
        int32_t ownedNow;  // owned when the strength is worked out
        float strength;
        const char* offer;
    } cases[] = {{1, 0.5f, "+50%"}, {2, 0.33333f, "+33%"}, {3, 0.25f, "+25%"}, {4, 0.25f, "+25%"}};
    // The step depends on how many weapons are owned and stays at a quarter from three upwards.
    // The float comparison is tight enough to tell 0.33333 from a true third, so the constant
    // itself is pinned.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(WinBonusController::GetUnlockStrength(c.ownedNow), c.strength) << c.ownedNow;

    // The queue is built once per process: owning more later does not rebuild it.
    GameData::weaponsUnlocked = {0, 1, 2};
    bonus->ResetIU();
    EXPECT_EQ(WinBonusController::weaponUnlock->size(), 4u);
}

// The saved number is a position in the queue, not a weapon, and wraps by the queue's length with
// a result that is never negative. With three entries 5 becomes 2, and -4, whose C++ remainder is
// -1, becomes -1 + 3 = 2; position 2 holds weapon 4.
TEST_F(WinBonus, ASavedTargetOutsideTheQueueIsWrappedWithoutSaving) {
    GameData::weaponsUnlocked = {0, 1};  // queue 2, 3, 4
    struct Case {
        int32_t saved;
        int32_t wrapped;
        int32_t target;
    } cases[] = {{0, 0, 2}, {2, 2, 4}, {3, 0, 2}, {5, 2, 4}, {-1, 2, 4}, {-4, 2, 4}};
    Open();
    for (const Case& c : cases) {
        GameData::unlockWeapon = c.saved;
        bonus->ResetIU();
        EXPECT_EQ(GameData::unlockWeapon, c.wrapped) << c.saved;
        EXPECT_EQ(bonus->currentUnlock, c.target) << c.saved;
    }
}

TEST_F(WinBonus, DecliningTheLastQueuedWeaponWrapsTheTargetToTheFirst) {
    GameData::weaponsUnlocked = {0, 1};  // queue 2, 3, 4
    // Position 2 is the last entry, weapon 4. The win adds 0.33333 to 0.7, which is over full, so
    // the unlock stage opens; declining moves the position to 3, which wraps to 0.
    GameData::unlockWeapon = 2;
    GameData::weaponProgression = 0.7f;
    Open();
    Seconds(1.6f);
    ASSERT_TRUE(Shown("UnlockStage"));
    Tap("UnlockStage/NoThanks");
    EXPECT_EQ(GameData::unlockWeapon, 0);
    EXPECT_FALSE(Owns(4));
    EXPECT_EQ(WinBonusController::weaponUnlock->size(), 3u) << "a declined weapon stays queued";
}

// The rate is headshots divided by enemies, not by shots: 6 shots with 2 headshots among 4 enemies
// show 50 %. Without enemies it stays at 0 %, and 5 headshots on 3 enemies stop at 100 %. When no
// shot was fired the text shows 0 % and no log line is written.
TEST_F(WinBonus, TheHeadshotRateNeverDividesByZero) {
    struct Case {
        float shots;
        float headshots;
        int enemies;
        const char* shown;
        bool logged;
    } cases[] = {
        {0, 0, 3, "本局暴击率:0%", false},  {6, 2, 4, "本局暴击率:50%", true}, {5, 1, 3, "本局暴击率:33%", true},
        {3, 3, 3, "本局暴击率:100%", true}, {4, 2, 0, "本局暴击率:0%", true},  // a level without enemies
        {9, 5, 3, "本局暴击率:100%", true},  // more headshots than enemies: never above 100 %
    };
    // The expected texts are Chinese, so the language is fixed before the first screen opens.
    platform::Strings::SetLanguage("zh");
    for (const Case& c : cases) {
        GameController& gc = *GameController::instance;
        gc.shootNum = c.shots;
        gc.headShoot = c.headshots;
        gc.enemy.assign(static_cast<size_t>(c.enemies), {});
        w.h.ClearLogs();
        Open();
        EXPECT_EQ(bonus->headShootTransform->text, c.shown);
        // The number after "shootNum" is the enemy count, so the case of 6 shots, 2 headshots and
        // 4 enemies looks for "headshots2shootNum4".
        const std::string line =
            "headshots" + std::to_string(static_cast<int>(c.headshots)) + "shootNum" + std::to_string(c.enemies);
        EXPECT_EQ(w.h.Logged(line, platform::LogType::Error), c.logged) << line;
        platform::DestroyImmediate(root);
    }
}

// In ninetieths of the sweep the limits lie at 33, 60 and 77, so the zones are 33, 27, 17 and 13
// wide: the higher the multiplier, the narrower its zone. Each limit is tried exactly and one
// float above it, so the limits in GetMultiplier must come out as the very same floats as those
// computed here.
TEST_F(WinBonus, TheDialZonesSplitTheSweepWithEachLimitInTheLowerZone) {
    const float a = 11.0f / 30.0f, b = 2.0f / 3.0f, c = 77.0f / 90.0f;
    struct Case {
        float at;
        int32_t multiplier;
    } cases[] = {
        {0, 1},
        {0.2f, 1},
        {a, 1},
        {std::nextafter(a, 1.0f), 2},
        {0.5f, 2},
        {b, 2},
        {std::nextafter(b, 1.0f), 3},
        {0.8f, 3},
        {c, 3},
        {std::nextafter(c, 1.0f), 4},
        {0.95f, 4},
        {1, 4},
    };
    for (const Case& k : cases) EXPECT_EQ(WinBonusController::GetMultiplier(k.at), k.multiplier) << k.at;
}

TEST_F(WinBonus, ThePointerSwingsWithinTheDialAndTheAmountFollowsTheZones) {
    GameData::weaponsUnlocked = {0, 1, 2, 3, 4};
    Open();
    // With every weapon owned the screen goes straight to the coin stage, and by now the pointer
    // must be swinging.
    Seconds(1.2f);
    ASSERT_TRUE(bonus->rewardCountEnabled);
    std::vector<std::string> labels;
    int reversals = 0;
    int lastSign = bonus->rewardCountSign;
    for (int frame = 0; frame < 200; ++frame) {
        w.h.Step(1);
        const float angle = bonus->rewardPointerTransform->localEulerAngles().z;
        // Euler angles come back between 0 and 360, so a pointer left of centre reads as, say,
        // 350; taking off 360 gives -10, and both halves can be held to one range.
        const float signed_ = angle > 180 ? angle - 360 : angle;
        ASSERT_GE(signed_, -90.01f);
        ASSERT_LE(signed_, 90.01f);
        ASSERT_GE(bonus->rewardCount, 0.0f);
        ASSERT_LE(bonus->rewardCount, 1.0f);
        if (bonus->rewardCountSign != lastSign) ++reversals;
        lastSign = bonus->rewardCountSign;
        const std::string& label = bonus->rewardCoinsText->text;
        // Only changes are recorded, so the list holds the order of the zones and not one entry
        // per frame.
        if (labels.empty() || labels.back() != label) labels.push_back(label);
    }
    // Two turning points guarantee that at least one whole swing between the ends lies within the
    // 200 frames.
    EXPECT_GE(reversals, 2);
    // The reward of 200 times 1 to 4, up and back. The run is searched for anywhere in the list,
    // because the recording may begin in the middle of a swing.
    const std::vector<std::string> sweep = {"+200", "+400", "+600", "+800", "+600", "+400", "+200"};
    ASSERT_GE(labels.size(), sweep.size());
    // The first label may still be the reset's, shown before the pointer moved.
    auto start = std::search(labels.begin(), labels.end(), sweep.begin(), sweep.end());
    EXPECT_NE(start, labels.end()) << "the amount walks through the zones and back";
}

// The plain way out pays 200 on top of the 100 owned, without a multiplier. Load, statistics event
// and plaque are all checked right after the tap with no time stepped, so none of them may be put
// off to a later frame.
TEST_F(WinBonus, DecliningPaysExactlyTheRewardAndLoadsTheNextLevel) {
    GameData::weaponsUnlocked = {0, 1, 2, 3, 4};
    GameData::coins = 100;
    GameData::level = 1;
    Open();
    Seconds(1.6f);
    ASSERT_TRUE(Shown("CoinsStage/NoThanks"));
    Tap("CoinsStage/NoThanks");
    EXPECT_EQ(GameData::coins, 300);
    EXPECT_EQ(w.loadedBuildIndices, (std::vector<int>{2})) << "level 1 is build index 2";
    auto stats = w.CustomEvents("self_InGame");
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0]["args"]["attributes"], (nlohmann::json{{"level", "1"}, {"result", "1"}, {"again", "0"}}));
    EXPECT_EQ(w.Opened("level_win"), 1) << "the plaque after continuing, off the oppo channel";
    EXPECT_EQ(ScreenWorld::Played("mousedown"), 1);
}

TEST_F(WinBonus, OnTheOppoChannelThePlaqueComesWithTheOpeningNotTheDecline) {
    // The override comes before Open(), because on this channel the plaque is already requested
    // while the screen opens. The count after declining is still 1, so the decline must not ask
    // for a second one.
    platform::PublisherCore::SetChannelOverride("oppo");
    GameData::weaponsUnlocked = {0, 1, 2, 3, 4};
    Open();
    EXPECT_EQ(w.Opened("level_win"), 1);
    Seconds(1.6f);
    Tap("CoinsStage/NoThanks");
    EXPECT_EQ(w.Opened("level_win"), 1);
}

TEST_F(WinBonus, AMultipliedRewardPaysTheZoneUnderThePointerFliesCoinsAndLoadsLater) {
    GameData::weaponsUnlocked = {0, 1, 2, 3, 4};
    GameData::coins = 100;
    Open();
    Seconds(1.6f);
    // The coin sound is counted as a difference, so rings from before the tap do not matter.
    const int before = ScreenWorld::Played("coin");
    Tap("CoinsStage/RewardButton");
    // The tap fixes the zone under the pointer in multiplierCache, and the payment has to use that
    // value; a 3, for example, pays 600 and leaves 700. Which zone it is depends on timing, so the
    // test reads it instead of expecting one.
    const int32_t m = bonus->multiplierCache;
    ASSERT_GE(m, 1);
    EXPECT_EQ(GameData::coins, 100 + m * 200) << "the test channel pays at once";
    EXPECT_EQ(ScreenWorld::Played("extracoins"), 1);
    ASSERT_EQ(w.CustomEvents("ad_video_ready").size(), 1u);
    EXPECT_FALSE(bonus->rewardButton->interactable) << "the reward is taken";
    EXPECT_FALSE(bonus->bonusNoThanksButton->interactable);
    Seconds(1.0f);
    EXPECT_EQ(ScreenWorld::Played("coin") - before, 20) << "twenty coins, each ringing as it lands";
    EXPECT_EQ(root->transform().Find("CoinBar/Amount")->gameObject().GetComponent<platform::Text>()->text,
              std::to_string(GameData::coins));
    // The money is booked at the tap, but the level waits for the flying coins: nothing is loaded
    // after one second, and it is after one and a half.
    EXPECT_TRUE(w.loadedBuildIndices.empty());
    Seconds(0.5f);
    EXPECT_EQ(w.loadedBuildIndices, (std::vector<int>{2}));
}

// With no video the offer is hidden from the start; with a failing one it can be pressed once and
// then goes dead. Either way the plain 200 must still be there to take.
TEST(WinBonusVideos, AVideoThatIsMissingOrFailsLeavesThePlainRewardOnOffer) {
    struct Case {
        const char* ads;
        bool buttonShown;
    } cases[] = {{"none", false}, {"fail", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ads);
        ScreenWorld w;
        // The vivo channel is used because a test channel pays without playing a video, and then
        // the advertisement override would decide nothing.
        platform::PublisherCore::SetChannelOverride("vivo");
        ASSERT_TRUE(platform::SetAdsOverride(c.ads));
        screentest::UseCatalogue(5);
        GameData::weaponsUnlocked = {0, 1, 2, 3, 4};
        GameData::coins = 100;
        GameData::level = 1;
        GameObject* root = w.Spawn("ui-winbonus", false);
        auto* bonus = root->GetComponent<WinBonusController>();
        bonus->ResetIU();
        root->SetActive(true);
        w.h.StepSeconds(1.6f);
        EXPECT_EQ(bonus->rewardButton->gameObject().activeInHierarchy(), c.buttonShown);
        if (c.buttonShown) {
            w.TapAt(root, "CoinsStage/RewardButton");
            w.h.StepSeconds(0.5f);  // the failure is reported in a later frame
            EXPECT_EQ(GameData::coins, 100) << "nothing is paid without the video";
            // After the failure the dial stands still and the button stays off, so the video
            // cannot be tried again on this screen.
            EXPECT_FALSE(bonus->rewardCountEnabled);
            EXPECT_FALSE(bonus->rewardButton->interactable);
        }
        ASSERT_TRUE(bonus->bonusNoThanksButton->IsInteractable()) << "the player can still go on";
        w.TapAt(root, "CoinsStage/NoThanks");
        EXPECT_EQ(GameData::coins, 300);
        EXPECT_EQ(w.loadedBuildIndices, (std::vector<int>{2}));
    }
}

TEST_F(WinBonus, WithoutTheBridgeTheVideoButtonsOnlySoundAndThePointerKeepsSwinging) {
    GameData::weaponsUnlocked = {0, 1, 2, 3, 4};
    Open();
    Seconds(1.6f);
    // With the bridge gone, the reward button still gives its sound and vibration but starts no
    // video, so nothing may be paid or stopped. Declining does not go through the bridge and pays
    // as usual.
    platform::DestroyImmediate(&DNZQManager::instance->gameObject());
    Tap("CoinsStage/RewardButton");
    EXPECT_EQ(ScreenWorld::Played("mousedown"), 1);
    EXPECT_EQ(platform::Vibration::CountRecorded("Peek"), 1);
    EXPECT_TRUE(bonus->rewardCountEnabled);
    EXPECT_EQ(GameData::coins, 100);
    Tap("CoinsStage/NoThanks");
    EXPECT_EQ(GameData::coins, 300);
}

// The counter at the top runs from 100 to 300 as a display only. GameData::coins has to stay at
// 100 until a button is pressed, or the reward would be booked twice.
TEST_F(WinBonus, TheCountUpShowsThePassingTotalWithoutChangingIt) {
    GameData::weaponsUnlocked = {0, 1, 2, 3, 4};
    GameData::coins = 100;
    Open();
    Seconds(0.6f);
    auto* counter = root->transform().Find("CoinBar/Amount")->gameObject().GetComponent<platform::Text>();
    const int shown = std::stoi(counter->text);
    EXPECT_GT(shown, 100);
    EXPECT_LT(shown, 300);
    EXPECT_EQ(GameData::coins, 100);
    Seconds(0.5f);
    EXPECT_EQ(counter->text, "300");
    EXPECT_EQ(bonus->coinsText->text, "200");
    EXPECT_EQ(GameData::coins, 100);
}

TEST_F(WinBonus, AGaugeFilledByTheVideoLeavesNoInvisibleWayOutBehind) {
    // 0.25 plus two steps of 0.5 passes full, so the video fills the gauge. The weapon then
    // unlocks by itself and the screen moves on without a press on the claim button.
    GameData::weaponProgression = 0.25f;
    Open();
    Seconds(1.6f);
    Tap("ProgressStage/ExtraButton");
    Seconds(0.7f);  // filled, faded, and unlocking
    ASSERT_TRUE(Shown("UnlockStage"));
    EXPECT_FALSE(Shown("ProgressStage/NoThanks"));
    // A press that reaches a button plays "mousedown", so an unchanged count shows that no
    // faded-out button was still catching taps.
    const int presses = ScreenWorld::Played("mousedown");
    Tap("ProgressStage/NoThanks");
    EXPECT_EQ(ScreenWorld::Played("mousedown"), presses) << "nothing there takes the tap";
    Seconds(1.5f);
    EXPECT_TRUE(Shown("CoinsStage"));
    EXPECT_TRUE(Owns(1));
}

// Each preview is called on a screen that has just opened normally, so it has to override whatever
// the opening set going. For the unlock view only the progress stage's button must be gone;
// nothing is asked about the rest of that stage.
TEST_F(WinBonus, APreviewShowsEachStageSettled) {
    struct Case {
        WinBonusView view;
        const char* shown;
        std::vector<const char*> hidden;
    } cases[] = {
        {WinBonusView::Progress, "ProgressStage/ExtraButton", {"UnlockStage", "CoinsStage"}},
        {WinBonusView::Unlock, "UnlockStage/ClaimButton", {"ProgressStage/ExtraButton", "CoinsStage"}},
        {WinBonusView::Coins, "CoinsStage/NoThanks", {"ProgressStage", "UnlockStage"}},
    };
    for (const Case& c : cases) {
        Open();
        bonus->Preview(c.view);
        Seconds(1.0f);
        EXPECT_TRUE(Shown(c.shown)) << c.shown;
        for (const char* path : c.hidden) EXPECT_FALSE(Shown(path)) << path;
        EXPECT_EQ(GameData::coins, 100) << "a preview pays nothing";
        platform::DestroyImmediate(root);
    }
}

TEST(WinBonusVideos, WithoutAnExtraProgressVideoOnlyTheNoThanksLeadsOn) {
    ScreenWorld w;
    platform::PublisherCore::SetChannelOverride("vivo");
    ASSERT_TRUE(platform::SetAdsOverride("none"));
    screentest::UseCatalogue(5);
    GameData::weaponsUnlocked = {0};
    GameData::weaponProgression = 0;
    GameObject* root = w.Spawn("ui-winbonus", false);
    auto* bonus = root->GetComponent<WinBonusController>();
    bonus->ResetIU();
    root->SetActive(true);
    w.h.StepSeconds(1.6f);
    // Without a video the extra step cannot be earned, so the button is hidden. Going on must
    // still save the win's own step of 0.5.
    EXPECT_FALSE(bonus->extraProgressButton->gameObject().activeInHierarchy()) << "no video, no offer";
    w.TapAt(root, "ProgressStage/NoThanks");
    w.h.StepSeconds(0.5f);
    EXPECT_TRUE(bonus->coinsStage->activeInHierarchy());
    EXPECT_NEAR(GameData::weaponProgression, 0.5f, 1e-6f);
}

// The level loads more than a second after the reward is taken, and the second tap falls half a
// second into that gap. Both ways out are tried, since either could pay or load again.
TEST(WinBonusVideos, APressWhileTheNextLevelIsOnItsWayNeitherPaysNorLoadsAgain) {
    for (const char* second : {"CoinsStage/NoThanks", "CoinsStage/RewardButton"}) {
        SCOPED_TRACE(second);
        ScreenWorld w;
        screentest::UseCatalogue(5);
        GameData::weaponsUnlocked = {0, 1, 2, 3, 4};
        GameData::coins = 100;
        GameData::level = 1;
        GameObject* root = w.Spawn("ui-winbonus", false);
        root->GetComponent<WinBonusController>()->ResetIU();
        root->SetActive(true);
        w.h.StepSeconds(1.6f);
        w.TapAt(root, "CoinsStage/RewardButton");
        const int32_t paid = GameData::coins;
        ASSERT_GT(paid, 100);
        w.h.StepSeconds(0.5f);
        w.TapAt(root, second);
        w.h.StepSeconds(2.0f);
        EXPECT_EQ(GameData::coins, paid) << "one reward per screen";
        EXPECT_EQ(w.loadedBuildIndices, (std::vector<int>{2})) << "the next level loads once";
        // This event is sent by the declining way out, so a count of zero shows that the second
        // tap did not run it.
        EXPECT_EQ(w.CustomEvents("self_InGame").size(), 0u);
    }
}

// A second tap during the filling must not start another video or add weapon 1 to the owned list
// twice, so the list is compared whole.
TEST_F(WinBonus, ASecondVideoWhileTheGaugeFillsUnlocksTheWeaponOnce) {
    GameData::weaponProgression = 0.25f;
    Open();
    Seconds(1.6f);
    Tap("ProgressStage/ExtraButton");
    Seconds(0.1f);  // the gauge is filling
    Tap("ProgressStage/ExtraButton");
    Seconds(3.0f);
    EXPECT_EQ(GameData::weaponsUnlocked, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(w.CustomEvents("ad_video_ready").size(), 1u);
    EXPECT_TRUE(Shown("CoinsStage"));
}

TEST_F(WinBonus, CoinSumsNearTheIntegerLimitStopAtIt) {
    GameData::weaponsUnlocked = {0, 1, 2, 3, 4};
    // Adding the reward of 200 to a total 50 below the limit would overflow by 150. Both the
    // displayed count and the booked coins have to stop at the limit.
    GameData::coins = 2147483647 - 50;
    Open();
    Seconds(0.6f);
    auto* counter = root->transform().Find("CoinBar/Amount")->gameObject().GetComponent<platform::Text>();
    Seconds(0.5f);
    EXPECT_EQ(counter->text, "2147483647") << "the count-up stops at the limit";
    Tap("CoinsStage/NoThanks");
    EXPECT_EQ(GameData::coins, 2147483647);
}

// The card shows the very gun the player is about to get, drawn from its model in its own colours:
// nothing tints the picture.
TEST_F(WinBonus, TheUnlockCardShowsTheTargetGunInItsOwnColours) {
    auto* catalogue = platform::AssetRegistry::Get().Find<WeaponsData>("weapons");
    ASSERT_NE(catalogue, nullptr);
    // The real catalogue replaces the small test one before the first Open(), because the queue is
    // built from it then and not again.
    WeaponManager::instance->data = platform::Ref<WeaponsData>(catalogue);
    // Alpha is left out on purpose: only a tint matters here, and the picture may still be fading.
    const auto white = [](const platform::Color& c) { return c.r == 1 && c.g == 1 && c.b == 1; };
    // Weapon 0 is already owned, so the queue is one shorter than the catalogue and position n
    // holds weapon n + 1. The last position is therefore count - 2.
    for (int32_t target = 0; target + 1 < catalogue->count(); ++target) {
        SCOPED_TRACE("target " + std::to_string(target));
        GameData::unlockWeapon = target;
        Open();
        const size_t weapon = static_cast<size_t>(bonus->currentUnlock);
        EXPECT_EQ(bonus->currentUnlock, target + 1) << "the queue runs through the catalogue after the default";
        // The sprites are compared as pointers: the card has to use the catalogue's own picture,
        // not one that merely looks the same.
        EXPECT_EQ(bonus->progressGunFill->sprite.get(), catalogue->uiImage[weapon].get());
        EXPECT_TRUE(white(bonus->progressGunFill->color)) << "the picture keeps the gun's own colours";
        EXPECT_EQ(bonus->progressGunBg->sprite.get(), catalogue->uiBackground[weapon].get());
        bonus->Preview(WinBonusView::Unlock);
        Seconds(0.5f);
        EXPECT_FLOAT_EQ(bonus->progressGunFill->fillAmount, 1) << "the whole gun shows when it is won";
        EXPECT_TRUE(white(bonus->progressGunFill->color));
        platform::DestroyImmediate(root);
    }
}
