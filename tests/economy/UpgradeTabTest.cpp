/*
 * Covers the three upgrade tabs of the main menu, bought either with coins or with a rewarded
 * advertisement. Both ways raise a static level in GameData, and the tab's labels and price follow
 * from that level. Coins limit the first way; the second is limited by a cool-down measured on the
 * epoch clock, which the tests move by hand. Visibility of the coin button is refreshed by a
 * frame, so tests that change coins step the harness before looking at it.
 */
#include <gtest/gtest.h>

#include "../menus/MenuTestSupport.h"
#include "economy/UpgradeTab.h"
#include "game/GameData.h"
#include "platform/ui/Text.h"

using namespace menutest;

namespace {

const std::string kTab = "MainMenu/UpgradeTabs/";

std::string TextAt(const std::string& path) { return Get<platform::Text>(path).text; }

// `level` points at the static field in GameData behind the tab, so reading through it after the
// purchases gives the current level, not a copy from the start.
struct TabCase {
    const char* tab;
    const char* title;
    int32_t* level;
};

}  // namespace

TEST(Upgrades, PricesRiseTo800AndStayThere) {
    // The price doubles from 100 up to 800 at level 3 and then stays. A negative level also gets
    // the top price, so a bad value cannot make an upgrade cheap.
    const std::pair<int, int> cases[] = {{0, 100}, {1, 200}, {2, 400}, {3, 800}, {4, 800}, {57, 800}, {-1, 800}};
    for (auto [lvl, price] : cases) EXPECT_EQ(UpgradeTab::getCost(lvl), price) << "level " << lvl;
}

TEST(Upgrades, EachTabShowsItsTitleLevelAndPriceAndBuyingRaisesThemStepByStep) {
    const TabCase tabs[] = {{"Power", "POWER", &GameData::upgradePower},
                            {"FireRate", "FIRE RATE", &GameData::upgradeFireRate},
                            {"Offline", "OFFLINE", &GameData::upgradeOffline}};
    for (const TabCase& t : tabs) {
        SCOPED_TRACE(t.tab);
        MenuHarness h;
        // Exactly the sum of the five purchases below, 2300, so the last one leaves 0.
        ProgressedPlayer(h, 100 + 200 + 400 + 800 + 800);
        LoadMenus(h);
        const std::string tab = kTab + t.tab;
        EXPECT_EQ(TextAt(tab + "/Title"), t.title);
        EXPECT_EQ(TextAt(tab + "/Level"), "LVL 1");
        EXPECT_EQ(TextAt(tab + "/CoinButton/Cost"), "100");
        // Each row is the state after one purchase, and its price is that of the next one. The
        // first tap costs 100, leaves 2300 - 100 = 2200 and shows 200.
        const struct {
            const char* level;
            const char* price;
            int32_t coinsLeft;
        } steps[] = {{"LVL 2", "200", 2200},
                     {"LVL 3", "400", 2000},
                     {"LVL 4", "800", 1600},
                     {"LVL 5", "800", 800},
                     {"LVL 6", "800", 0}};
        UpgradeTab& component = Get<UpgradeTab>(tab);
        for (const auto& s : steps) {
            TapOn(h, tab + "/CoinButton");
            EXPECT_EQ(component.levelText->text, s.level);
            EXPECT_EQ(component.coinCostText->text, s.price);
            EXPECT_EQ(GameData::coins, s.coinsLeft);
        }
        // The label counts from 1 and the stored level from 0, so "LVL 6" goes with 5.
        EXPECT_EQ(*t.level, 5) << "the level is kept in the game state";
        h.Step();
        EXPECT_FALSE(Shown(tab + "/CoinButton")) << "with 0 coins the coin button is hidden";
        EXPECT_EQ(TextAt("MainMenu/Coins/Amount"), "0");
    }
}

TEST(Upgrades, TheCoinButtonShowsOnlyWhenThePriceIsAffordableAndAPurchaseWithoutCoinsDoesNothing) {
    MenuHarness h;
    ProgressedPlayer(h, 99);
    LoadMenus(h);
    EXPECT_FALSE(Shown(kTab + "Power/CoinButton"));
    // Called directly because the button is hidden. The method has to check the coins itself and
    // not rely on the button being out of reach.
    Get<UpgradeTab>(kTab + "Power").DoUpgrade(false);
    EXPECT_EQ(GameData::upgradePower, 0);
    EXPECT_EQ(GameData::coins, 99);
    GameData::coins = 100;
    h.Step();
    EXPECT_TRUE(Shown(kTab + "Power/CoinButton"));
}

TEST(Upgrades, ARewardedUpgradeIsFreeAndTheFiveSecondCoolDownIsSharedByEveryTab) {
    MenuHarness h;
    ProgressedPlayer(h, 0);
    platform::PublisherCore::SetChannelOverride("common");  // rewards are paid at once
    LoadMenus(h);
    TapOn(h, kTab + "Power/AdButton");
    EXPECT_EQ(GameData::upgradePower, 1);
    EXPECT_EQ(GameData::coins, 0) << "no coins are taken";
    EXPECT_EQ(Get<UpgradeTab>(kTab + "Power").coinCostText->text, "200") << "the price rises as for a purchase";

    SetEpochSecondsOverride(kNow + 4);
    TapOn(h, kTab + "FireRate/AdButton");
    EXPECT_EQ(GameData::upgradeFireRate, 0) << "another tab within 5 s grants nothing";
    TapOn(h, kTab + "Power/AdButton");
    EXPECT_EQ(GameData::upgradePower, 1);

    // Five seconds after the reward is the first moment allowed. The refused taps at four seconds
    // did not restart the cool-down, or this one would be only a second into it.
    SetEpochSecondsOverride(kNow + 5);
    TapOn(h, kTab + "FireRate/AdButton");
    EXPECT_EQ(GameData::upgradeFireRate, 1);

    // The last reward was at kNow + 5, so the elapsed time is now -105 s, which is less than 5 and
    // keeps the advertisement blocked.
    SetEpochSecondsOverride(kNow - 100);  // the device clock set back
    TapOn(h, kTab + "Offline/AdButton");
    EXPECT_EQ(GameData::upgradeOffline, 0) << "blocked until the clock catches up";
}

TEST(Upgrades, ARewardedUpgradeThatIsNotEarnedGrantsNothingAndLeavesTheCoolDownUnstarted) {
    MenuHarness h("fail");
    ProgressedPlayer(h, 0);
    LoadMenus(h);
    TapOn(h, kTab + "Power/AdButton");
    // Gives the failing video time to end. The cool-down starts with an earned reward and not with
    // the tap, so another try is possible straight away.
    h.StepSeconds(1);
    EXPECT_EQ(GameData::upgradePower, 0);
    EXPECT_TRUE(UpgradeTab::canShowAd());
}

TEST(Upgrades, BuyingSavesTheNewLevel) {
    MenuHarness h;
    ProgressedPlayer(h, 100);
    LoadMenus(h);
    TapOn(h, kTab + "Offline/CoinButton");
    // Cleared in memory, so the level 1 below has to come from the save.
    GameData::upgradeOffline = 0;
    GameData::LoadGameData();
    EXPECT_EQ(GameData::upgradeOffline, 1);
    EXPECT_EQ(GameData::coins, 0);
}

TEST(Upgrades, ATabAtTheLastLevelItCanCountShowsItAndSellsNoMore) {
    MenuHarness h;
    ProgressedPlayer(h, 5000);
    // The label shows the stored level plus one, so this is the highest level whose label fits in
    // an int32. One more upgrade would overflow it, and both the paid and the rewarded way must
    // refuse.
    GameData::upgradeFireRate = 2147483647 - 1;
    LoadMenus(h);
    UpgradeTab& tab = Get<UpgradeTab>(kTab + "FireRate");
    EXPECT_EQ(tab.levelText->text, "LVL 2147483647");
    tab.DoUpgrade(false);
    tab.DoUpgrade(true);
    EXPECT_EQ(GameData::upgradeFireRate, 2147483647 - 1);
    EXPECT_EQ(GameData::coins, 5000) << "nothing to pay for";
    EXPECT_EQ(tab.levelText->text, "LVL 2147483647");
}
