/*
 * Exercises the panel that pays coins for time spent away from the game, from the offer on scene
 * load to the payment and the closing. Each test builds a MenuHarness, sets the static GameData
 * fields and then calls LoadMenus. That order matters, because the offer and its amount are
 * settled while the menus load, from kNow minus GameData::earningsTime. Taps on the two buttons
 * then move GameData::coins and restart earningsTime, and stepping the harness lets the
 * advertisement and the closing run out.
 */
#include <gtest/gtest.h>

#include <limits>

#include "../menus/MenuTestSupport.h"
#include "economy/EarningsController.h"
#include "flow/GameController.h"
#include "game/GameData.h"
#include "platform/ui/Text.h"
#include "screens/CoinCounter.h"

using namespace menutest;

namespace {

// `normal` is the amount without an advertisement. The tripled amount is derived from it in the
// test, so the cap of 1600 applies before tripling and a capped panel shows 4800.
struct AmountCase {
    int32_t secondsAway;
    int32_t offlineLevel;
    int32_t normal;
};

// Looks the controller up on each call, so it belongs to the scene of the harness alive at that
// moment. Call it after LoadMenus.
EarningsController& Panel() { return Get<EarningsController>("Earnings"); }

std::string TextAt(const std::string& path) { return Get<platform::Text>(path).text; }

}  // namespace

TEST(OfflineEarnings, AmountsGrowPerMinuteWithTheUpgradeAndStopAt1600) {
    // The amount is floor(minutes x (3 + offline level)) + 100, cut at 1600. At level 0 the cap is
    // met exactly at 500 minutes, 500 x 3 + 100 = 1600, and one minute less gives 1597. The 239 s
    // row tells fractions from whole minutes: 3.98 x 3 = 11.95 gives 111, while three whole
    // minutes would give 109.
    const AmountCase cases[] = {
        {3600, 0, 280},            // an hour: 60 x 3 + 100
        {3600, 2, 400},            // 60 x 5 + 100
        {7 * 24 * 3600, 0, 1600},  // a week, capped
        {7 * 24 * 3600, 9, 1600},
        {180, 0, 109},  // the least the panel ever offers: three whole minutes
        {180, 2, 115},
        {239, 0, 111},  // the rate applies to fractions of a minute: floor(239 / 60 x 3)
        {500 * 60, 0, 1600},
        {500 * 60 - 60, 0, 1597},
        // Decades away at a high offline level: far more than an int32 before the cap.
        {2'000'000'000, 2'000'000'000, 1600},
        {1'500'000'000, 100'000, 1600},
    };
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.secondsAway) + " s away at offline level " + std::to_string(c.offlineLevel));
        // A harness for each row keeps the panel of one row out of the next. The level and the
        // saved moment are set after ProgressedPlayer, so that the row's values are the ones
        // LoadMenus sees.
        MenuHarness h;
        ProgressedPlayer(h);
        GameData::upgradeOffline = c.offlineLevel;
        GameData::earningsTime = kNow - c.secondsAway;
        LoadMenus(h);
        ASSERT_TRUE(Shown("Earnings")) << "the controller offers the panel at the first level scene";
        EXPECT_EQ(Panel().normalCoins, c.normal);
        EXPECT_EQ(Panel().tripledCoins, 3 * c.normal);
        EXPECT_EQ(TextAt("Earnings/Buttons/Collect/Amount"), std::to_string(c.normal)) << "counted up, no sign";
        EXPECT_EQ(TextAt("Earnings/Buttons/Triple/Amount"), std::to_string(3 * c.normal));
    }
}

TEST(OfflineEarnings, ThePanelIsOfferedFrom180SecondsOnAndNeverOnTheFirstLevel) {
    struct Case {
        int32_t level;
        int32_t secondsAway;
        bool offered;
    };
    // 179 and 180 pin the limit from both sides. The row with level 0 is long past the limit, so
    // only the level can hold the panel back there.
    const Case cases[] = {
        {3, 179, false}, {3, 180, true}, {3, 100000, true}, {0, 100000, false}, {3, -5000, false}};  // a clock set back
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.secondsAway) + " s");
        MenuHarness h;
        ProgressedPlayer(h);
        GameData::level = c.level;
        GameData::earningsTime = kNow - c.secondsAway;
        LoadMenus(h);
        EXPECT_EQ(Shown("Earnings"), c.offered);
    }
}

TEST(OfflineEarnings, CollectingPaysTheAmountRestartsTheTimerAndClosesThePanel) {
    MenuHarness h;
    ProgressedPlayer(h, 50);
    GameData::earningsTime = kNow - 3600;
    LoadMenus(h);
    // The clock moves on while the panel is open. The payment stays 280 although 3630 s would give
    // floor(60.5 x 3) + 100 = 281, so the amount is fixed when the panel is offered, while the
    // timer restarts from the moment of the tap.
    SetEpochSecondsOverride(kNow + 30);
    TapOn(h, "Earnings/Buttons/Collect");
    EXPECT_EQ(GameData::coins, 50 + 280);
    EXPECT_EQ(GameData::earningsTime, kNow + 30);
    EXPECT_FALSE(Panel().collectButton->interactable) << "no second payment while the panel closes";
    TapOn(h, "Earnings/Buttons/Collect");
    EXPECT_EQ(GameData::coins, 50 + 280);
    h.StepSeconds(0.7f);
    EXPECT_EQ(TextAt("MainMenu/Coins/Amount"), "330") << "the coin bar is refreshed 0.6 s later";
    // Together with the 0.7 s above, 2.2 s have passed since the tap, which is enough for the
    // panel to finish closing.
    h.StepSeconds(1.5f);
    EXPECT_FALSE(Shown("Earnings"));
}

TEST(OfflineEarnings, TheAdvertisementTriplesTheAmountOnceTheRewardIsEarned) {
    MenuHarness h;
    ProgressedPlayer(h);
    platform::PublisherCore::SetChannelOverride("common");  // the testers' channel pays rewards at once
    GameData::earningsTime = kNow - 3600;
    LoadMenus(h);
    TapOn(h, "Earnings/Buttons/Triple");
    // 3 x 280, already paid before the harness is stepped on. The timer restarts on this path as
    // it does for a plain collect.
    EXPECT_EQ(GameData::coins, 840);
    EXPECT_EQ(GameData::earningsTime, kNow);
    h.StepSeconds(2.5f);
    EXPECT_FALSE(Shown("Earnings"));
    // Read again after the panel has gone, so a second payment made during the closing would show
    // up here.
    EXPECT_EQ(GameData::coins, 840);
}

TEST(OfflineEarnings, AnAdvertisementThatNeverPaysLeavesAWayToCollectThePlainAmount) {
    // The two values lead to different panels: with "none" there is no advertisement button, with
    // "fail" the button is there but its video earns nothing.
    for (const char* ads : {"none", "fail"}) {
        SCOPED_TRACE(std::string("advertisements: ") + ads);
        MenuHarness h(ads);
        ProgressedPlayer(h);
        GameData::earningsTime = kNow - 3600;
        LoadMenus(h);
        ASSERT_TRUE(Shown("Earnings"));
        // The check inside this branch stops the "fail" run from passing by way of a hidden
        // button, which would skip the part about the failed video.
        if (!Shown("Earnings/Buttons/Triple")) {
            // Nothing ready: the advertisement button is not offered at all; collecting still works.
            EXPECT_EQ(std::string(ads), "none");
        } else {
            TapOn(h, "Earnings/Buttons/Triple");
            // Collecting is blocked while the video is pending. Otherwise the plain amount could
            // be taken first and the tripled one added when the reward arrives.
            EXPECT_FALSE(Panel().collectButton->interactable);
            h.StepSeconds(1.0f);
            EXPECT_EQ(GameData::coins, 0) << "a failed video pays nothing";
            EXPECT_TRUE(Panel().collectButton->interactable) << "the panel must not be left stuck";
        }
        TapOn(h, "Earnings/Buttons/Collect");
        EXPECT_EQ(GameData::coins, 280);
        h.StepSeconds(2.5f);
        EXPECT_FALSE(Shown("Earnings"));
    }
}

TEST(OfflineEarnings, ResetIUPutsThePanelInItsClosedLook) {
    MenuHarness h;
    ProgressedPlayer(h);
    GameData::earningsTime = kNow - 3600;
    LoadMenus(h);
    EarningsController& p = Panel();
    // Called directly on a panel that is open and filled in, so each value below has to be put
    // back rather than merely left at its starting state.
    p.ResetIU();
    EXPECT_FLOAT_EQ(p.overlay->color.a, 0);
    EXPECT_EQ(p.collectCoinsText->text, "+0");
    EXPECT_EQ(p.RVCoinsText->text, "+0");
    EXPECT_FLOAT_EQ(p.ButtonsGroup->alpha, 0);
    // Only x and y shrink to nothing; z stays at 1.
    EXPECT_EQ(p.EarningsText->localScale(), glm::vec3(0, 0, 1));
    EXPECT_FALSE(p.collectButton->interactable);
    EXPECT_FALSE(p.rvButton->interactable);
}

TEST(OfflineEarnings, ANewGameStartsTheTimerAtItsFirstLevelScene) {
    MenuHarness h;
    ProgressedPlayer(h);
    // Stands for no saved moment. It must not be used in the subtraction, where it would count as
    // a very long absence; the present moment is stored instead and nothing is offered.
    GameData::earningsTime = -1;
    LoadMenus(h);
    EXPECT_EQ(GameData::earningsTime, kNow);
    EXPECT_FALSE(Shown("Earnings"));
}

TEST(OfflineEarnings, ASavedMomentAtTheEndsOfTheIntegerRangeIsHandledWithoutFault) {
    // Only the minimum overflows. With a present time of 1000, 1000 - (-2147483648) wraps to
    // -2147482648, while 1000 - 2147483647 is -2147482647 without wrapping.
    for (int32_t saved : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        SCOPED_TRACE(saved);
        MenuHarness h;
        ProgressedPlayer(h);
        GameData::earningsTime = saved;
        LoadMenus(h);
        // The difference wraps as a 32-bit subtraction does: far past and far future both come out
        // as a negative time away here, so nothing is offered and nothing is paid.
        EXPECT_FALSE(Shown("Earnings"));
        EXPECT_EQ(GameData::coins, 0);
    }
}

// The first press settles the amount. If the second press paid too, the rows would end at 840 +
// 280 = 1120, 840 + 840 = 1680 and 280 + 840 = 1120.
TEST(OfflineEarnings, ThePanelPaysOnceWhateverIsPressedBeforeItCloses) {
    struct Case {
        const char* first;
        const char* second;
        int32_t paid;
    } cases[] = {
        {"Earnings/Buttons/Triple", "Earnings/Buttons/Collect", 840},
        {"Earnings/Buttons/Triple", "Earnings/Buttons/Triple", 840},
        {"Earnings/Buttons/Collect", "Earnings/Buttons/Triple", 280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        MenuHarness h;
        ProgressedPlayer(h);
        platform::PublisherCore::SetChannelOverride("common");  // the video pays at once
        GameData::earningsTime = kNow - 3600;
        LoadMenus(h);
        TapOn(h, c.first);
        // Long enough for the closing to be under way, short enough for the buttons to be on
        // screen still, so the second tap lands on a visible panel.
        h.StepSeconds(0.5f);  // the panel is still closing
        ASSERT_TRUE(Shown("Earnings"));
        TapOn(h, c.second);
        h.StepSeconds(2.5f);
        EXPECT_EQ(GameData::coins, c.paid);
        EXPECT_FALSE(Shown("Earnings"));
    }
}
