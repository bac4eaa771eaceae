/*
 * Drives the weapon shop from the main menu: which icons are locked, lit or dimmed, how a tap
 * changes the weapon in use, and what the lock labels say. OpenShop sets up the owned weapons in
 * GameData, loads the menus and opens the shop by its button; the tests then tap icons by path and
 * compare GameData::weapon with the pictures. An icon stores the choice at once, while the big
 * picture and the menu's button are compared after a further frame. ShopIcon::currentlySelected is
 * static and shared by all icons.
 */
#include <gtest/gtest.h>

#include "../menus/MenuTestSupport.h"
#include "economy/ShopController.h"
#include "economy/ShopIcon.h"
#include "game/GameData.h"
#include "platform/core/Asset.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "weapons/WeaponsData.h"

using namespace menutest;

namespace {

// The icon's number is appended, as in "Shop/Panel/Grid/Icon2". The same number indexes the
// catalogue and appears in GameData::weaponsUnlocked.
const std::string kGrid = "Shop/Panel/Grid/Icon";

ShopIcon& Icon(int i) { return Get<ShopIcon>(kGrid + std::to_string(i)); }

// Weapons 0 ("default") and 2 ("rivet") owned, "default" in use; the shop opened from the menu.
void OpenShop(MenuHarness& h) {
    ProgressedPlayer(h);
    // Has to stand between these two calls: after ProgressedPlayer so that this list is the one in
    // force, and before LoadMenus so that the menus are built from it.
    GameData::weaponsUnlocked = {0, 2};
    LoadMenus(h);
    TapOn(h, "MainMenu/ShopButton");
    // A fatal assertion leaves only this helper. The calling test goes on, so its later checks may
    // fail as well when the shop did not open.
    ASSERT_TRUE(Shown("Shop"));
}

const WeaponsData& Catalogue() { return *Get<ShopController>("Shop").data; }

}  // namespace

TEST(WeaponShop, OwnedWeaponsShowTheirPictureAndTheOthersASilhouetteAndALock) {
    MenuHarness h;
    OpenShop(h);
    for (int i = 0; i < Catalogue().count(); ++i) {
        SCOPED_TRACE("icon " + std::to_string(i));
        // Mirrors the list set in OpenShop; change both together.
        bool owned = i == 0 || i == 2;
        EXPECT_EQ(Icon(i).isLocked, !owned);
        EXPECT_EQ(Shown(kGrid + std::to_string(i) + "/Gun"), owned);
        EXPECT_EQ(Shown(kGrid + std::to_string(i) + "/Locked"), !owned);
        EXPECT_EQ(Shown(kGrid + std::to_string(i) + "/LockLabel"), !owned);
        EXPECT_EQ(Icon(i).isSelected, i == 0) << "the weapon in use is highlighted";
        // Full opacity belongs to the weapon in use alone. An owned weapon that is not in use,
        // such as 2, is dimmed to 0.5 like the locked ones.
        EXPECT_FLOAT_EQ(Icon(i).gunImage->color.a, i == 0 ? 1.0f : 0.5f);
        EXPECT_EQ(Icon(i).iconImage->sprite.get(), (i == 0 ? Icon(i).iconSelected : Icon(i).iconInactive).get());
    }
    EXPECT_EQ(Get<ShopController>("Shop").gun->sprite.get(), Catalogue().uiImage[0].get());
    EXPECT_FALSE(Shown("MainMenu/ShopButton")) << "the shop button hides while the shop is open";
}

TEST(WeaponShop, TappingAnOwnedWeaponChoosesAndSavesItAndTheBigPictureFollowsInTheNextFrame) {
    MenuHarness h;
    OpenShop(h);
    // Taps the middle of the icon's rectangle on screen. The cast to a reference throws
    // std::bad_cast if the object has no RectTransform, so a wrong path cannot pass unnoticed.
    h.Tap(dynamic_cast<platform::RectTransform&>(At(kGrid + "2").transform()).ScreenRect().center());
    EXPECT_EQ(GameData::weapon, std::optional<std::string>("rivet"));
    EXPECT_TRUE(Icon(2).isSelected);
    EXPECT_FALSE(Icon(0).isSelected);
    EXPECT_FLOAT_EQ(Icon(0).gunImage->color.a, 0.5f);
    EXPECT_EQ(ShopIcon::currentlySelected.get(), &Icon(2));
    h.Step();
    EXPECT_EQ(Get<ShopController>("Shop").gun->sprite.get(), Catalogue().uiImage[2].get());
    // Overwrites the value in memory, so that "rivet" can only come back from the saved data.
    GameData::weapon = "default";
    GameData::LoadGameData();
    EXPECT_EQ(GameData::weapon, std::optional<std::string>("rivet")) << "the choice is saved";
}

TEST(WeaponShop, TappingALockedWeaponChangesNothing) {
    MenuHarness h;
    OpenShop(h);
    TapOn(h, kGrid + "3");
    EXPECT_EQ(GameData::weapon, std::optional<std::string>("default"));
    EXPECT_FALSE(Icon(3).isSelected);
    EXPECT_TRUE(Icon(0).isSelected);
    EXPECT_EQ(ShopIcon::currentlySelected.get(), &Icon(0));
}

// The old and the new selection are the same icon here. Switching the old one off after switching
// the new one on would leave no icon lit.
TEST(WeaponShop, TappingTheWeaponInUseKeepsItsHighlight) {
    MenuHarness h;
    OpenShop(h);
    TapOn(h, kGrid + "0");
    EXPECT_TRUE(Icon(0).isSelected);
    EXPECT_FLOAT_EQ(Icon(0).gunImage->color.a, 1.0f);
    EXPECT_EQ(GameData::weapon, std::optional<std::string>("default"));
}

TEST(WeaponShop, TheMoreGamesButtonShowsOnlyOnOppo) {
    for (const char* channel : {"oppo", "vivo", "desktop"}) {
        SCOPED_TRACE(channel);
        MenuHarness h;
        platform::PublisherCore::SetChannelOverride(channel);
        OpenShop(h);
        EXPECT_EQ(Shown("Shop/Panel/MoreGames"), std::string(channel) == "oppo");
    }
}

TEST(WeaponShop, ClosingTheShopBringsTheMenuBack) {
    MenuHarness h;
    OpenShop(h);
    TapOn(h, "Shop/Panel/Close");
    EXPECT_FALSE(Shown("Shop"));
    EXPECT_TRUE(Shown("MainMenu/ShopButton"));
    EXPECT_TRUE(Shown("MainMenu/Cheat"));
}

TEST(WeaponShop, TheShineTurnsWithGameTime) {
    MenuHarness h;
    OpenShop(h);
    auto& shine = *Get<ShopController>("Shop").shineTransform;
    float before = shine.localEulerAngles().z;
    h.StepSeconds(1);
    // Adding 360 before taking the remainder keeps the difference positive when the angle passes a
    // full turn: from 355 to 2.2 is -352.8, plus 360 gives 7.2.
    float turned = std::fmod(shine.localEulerAngles().z - before + 360.0f, 360.0f);
    EXPECT_NEAR(turned, 7.2f, 0.2f);
}

TEST(WeaponShop, EachLockedWeaponSaysHowToUnlockItAndTheWinScreensTargetHowFarItIs) {
    struct Case {
        int32_t unlockWeapon;  // into the queue 1, 3, 4, 5, 6 of what is not owned
        float progression;
        int target;
        const char* says;
    } cases[] = {{0, 0, 1, "NEXT GUN: 0%"}, {1, 0.33333f, 3, "NEXT GUN: 33%"}, {7, 0.75f, 4, "NEXT GUN: 75%"}};
    // The target is picked by the remainder of unlockWeapon over the five weapons not owned: 0
    // gives weapon 1, 1 gives weapon 3, and 7 leaves 2, which gives weapon 4.
    for (const Case& c : cases) {
        SCOPED_TRACE("target " + std::to_string(c.target));
        MenuHarness h;
        ProgressedPlayer(h);
        GameData::weaponsUnlocked = {0, 2};
        GameData::unlockWeapon = c.unlockWeapon;
        GameData::weaponProgression = c.progression;
        LoadMenus(h);
        TapOn(h, "MainMenu/ShopButton");
        for (int i = 0; i < Catalogue().count(); ++i) {
            if (i == 0 || i == 2) continue;
            const std::string& text = Get<platform::Text>(kGrid + std::to_string(i) + "/LockLabel/Text").text;
            EXPECT_EQ(text, i == c.target ? c.says : "WIN TO UNLOCK") << "icon " << i;
        }
        // For the last row this must still be 7, not the reduced 2.
        EXPECT_EQ(GameData::unlockWeapon, c.unlockWeapon) << "the shop only reads the target";
    }
}

TEST(WeaponShop, TheMenusShopButtonShowsTheGunInUseAndFollowsAChoice) {
    MenuHarness h;
    ProgressedPlayer(h);
    GameData::weaponsUnlocked = {0, 2};
    GameData::weapon = "bazooka";  // a key the catalogue lacks shows the default, as the hand does
    LoadMenus(h);
    auto shown = [] { return Get<platform::Image>("MainMenu/ShopButton/Gun").sprite.get(); };
    // Taken from the registry rather than through Catalogue(), which goes by way of the shop's
    // controller; the shop has not been opened yet at this point.
    const WeaponsData& catalogue = *platform::AssetRegistry::Get().Find<WeaponsData>("weapons");
    EXPECT_EQ(shown(), catalogue.uiImage[0].get());
    GameData::weapon = "default";
    TapOn(h, "MainMenu/ShopButton");
    h.Tap(dynamic_cast<platform::RectTransform&>(At(kGrid + "2").transform()).ScreenRect().center());
    TapOn(h, "Shop/Panel/Close");
    // The button's picture catches up with the choice in a frame, so one is run before comparing.
    h.Step();
    EXPECT_EQ(shown(), catalogue.uiImage[2].get()) << "the rivet gun, chosen in the shop";
}
