// The real boot scene and first level, driven from the main menu as a player would: the shop,
// an upgrade, the sound switch and the exit panel.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "economy/UpgradeTab.h"
#include "flow/GameController.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "services/SoundPlayer.h"

using namespace menutest;

namespace {

// In the boot scene the menus hang below GameController, whereas the menu fixture used by other
// tests has MainMenu at the root.
const std::string kMenu = "GameController/MainMenu/";

// Returns void because the ASSERT macros leave the enclosing function with a plain return.
void BootToFirstLevel(MenuHarness& h) {
    ASSERT_TRUE(h.contentErrors().empty()) << h.contentErrors().front();
    ASSERT_TRUE(h.LoadScene("Init"));
    h.Step();
    // The player's data is written after the scene's first step, so that the 3.5 seconds below run
    // with it.
    GameData::level = 2;
    GameData::coins = 500;
    // Equal to the harness's fixed clock, so no time counts as passed since the last earnings.
    GameData::earningsTime = kNow;
    h.StepSeconds(3.5f);
    ASSERT_NE(GameController::instance.get(), nullptr);
}

}  // namespace

TEST(MainMenuFlow, APlayerOpensTheShopBuysAnUpgradeTogglesSoundAndOpensAndClosesTheExitPanel) {
    MenuHarness h("none");  // no plaques or videos over the panels
    BootToFirstLevel(h);
    ASSERT_TRUE(Shown(kMenu + "StartButton")) << "the main menu is up over the level";

    TapOn(h, kMenu + "ShopButton");
    ASSERT_TRUE(Shown("GameController/Shop"));
    TapOn(h, "GameController/Shop/Panel/Close");
    EXPECT_FALSE(Shown("GameController/Shop"));

    // The upgrade costs 100 of the 500 coins. The label runs one ahead of the stored value:
    // upgradePower 1 reads "LVL 2".
    TapOn(h, kMenu + "UpgradeTabs/Power/CoinButton");
    EXPECT_EQ(GameData::upgradePower, 1);
    EXPECT_EQ(GameData::coins, 400);
    EXPECT_EQ(Get<platform::Text>(kMenu + "UpgradeTabs/Power/Level").text, "LVL 2");

    TapOn(h, kMenu + "SettingsButton");
    ASSERT_TRUE(Shown("GameController/Settings"));
    TapOn(h, "GameController/Settings/Panel/Sound/Switch");
    EXPECT_FALSE(SoundPlayer::instance->sounds->enabled());
    TapOn(h, "GameController/Settings/Panel/Close");
    EXPECT_FALSE(Shown("GameController/Settings"));
    // The default of -1 tells a missing key apart from a saved 0.
    EXPECT_EQ(platform::Prefs::GetInt("Toggle", -1), 0);

    TapOn(h, kMenu + "ExitButton");
    ASSERT_TRUE(Shown("GameController/ExitPanel"));
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    TapOn(h, "GameController/ExitPanel/bg/cancel");
    EXPECT_FALSE(Shown("GameController/ExitPanel"));
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);

    TapOn(h, kMenu + "StartButton");
    EXPECT_TRUE(GameController::instance->gameStarted);
    EXPECT_FALSE(Shown(kMenu + "StartButton"));
}
