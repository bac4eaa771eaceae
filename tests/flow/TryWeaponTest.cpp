/*
 * Plays the try-a-weapon offer in a booted game: the fixture gives the controller its panels and a
 * small catalogue, then the tests load a level and call StartGame, or draw weapons directly with
 * GetRandWeaponLock. StartGame either opens the offer and leaves gameStarted false, or starts the
 * level; CancelTryWeapon and GetTryWeapon lead from the open offer to a started level. The level
 * index, the owned weapons in GameData and the ads override decide between the two, so they are
 * set before StartGame. The ads and channel overrides outlive a test, which is why TearDown clears
 * them.
 */
#include <gtest/gtest.h>

#include <set>

#include "FlowTestSupport.h"
#include "GameHarness.h"
#include "economy/EarningsController.h"
#include "economy/ShopController.h"
#include "flow/GameController.h"
#include "flow/TryWeaponOffer.h"
#include "game/GameData.h"
#include "platform/sdk/PublisherAds.h"
#include "platform/sdk/PublisherCore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/DNZQManager.h"

using gametest::GameHarness;
using platform::GameObject;
using namespace flowtest;

namespace {

/// The boot scene's controller with an offer panel of its own and a catalogue of `weapons`,
/// standing in a level scene at `level`.
class TryWeapon : public ::testing::Test {
protected:
    void SetUp() override {
        // An offer needs a ready video, as the "none" case further down shows, so this default
        // lets the offers appear.
        platform::SetAdsOverride("ready");
        controller = &Boot(h);
        offer = controller->TryOffer();
        ASSERT_NE(offer, nullptr) << "the boot scene's controller has its offer beside it";
        // Four weapons have the indexes 0 to 3; the owned lists and the expected ids in the tests
        // are chosen for exactly this size.
        controller->data = Catalogue(4);
        controller->menuMain = PersistentPanel("MainMenu");
        offer->tryPanel = PersistentPanel("TryPanel", false);
        GameObject* image = GameObject::CreateWith<platform::RectTransform>("TryImage");
        // The objects are made before AtLevel loads a scene. Without this call the load would
        // destroy them and the offer would lose its image and button.
        platform::DontDestroyOnLoad(image);
        offer->tryImage = image->AddComponent<platform::Image>();
        GameObject* cancel = GameObject::CreateWith<platform::RectTransform>("TryCancel");
        platform::DontDestroyOnLoad(cancel);
        offer->tryCancel = cancel->AddComponent<platform::Button>();
    }
    void TearDown() override {
        platform::ClearAdsOverride();
        platform::PublisherCore::ClearChannelOverride();
    }
    // Takes the zero-based index, one below the number the player sees: AtLevel(1) is the player's
    // level 2, the first one with an offer.
    void AtLevel(int level) {
        controller->LoadLevel(level);
        FinishLoad(h);
    }
    bool PanelShown() const { return offer->tryPanel->activeSelf(); }
    bool CancelShown() const { return offer->tryCancel->gameObject().activeSelf(); }

    GameHarness h;
    GameController* controller = nullptr;
    TryWeaponOffer* offer = nullptr;
};

}  // namespace

TEST_F(TryWeapon, TheOfferComesOnEveryThirdLevelOnly) {
    for (int level = 0; level < 9; ++level) {
        SCOPED_TRACE("level index " + std::to_string(level));
        GameData::weaponsUnlocked = {0};
        AtLevel(level);
        // The panel starts out shown, so on a level without an offer the check proves that
        // StartGame hides it, not just that it stayed hidden.
        offer->tryPanel->SetActive(true);
        controller->StartGame();
        // Index 1 gives 2 % 3 = 2 and an offer, index 2 gives 3 % 3 = 0 and none, so the indexes
        // 1, 4 and 7 offer.
        const bool offered = (level + 1) % 3 == 2;  // shown to the player as 2, 5, 8
        EXPECT_EQ(PanelShown(), offered);
        EXPECT_EQ(controller->gameStarted, !offered) << "the offer holds the start back";
        EXPECT_EQ(CustomEvents("self_Start").size(), 1u) << "StartGame reports the start either way";
        // A new session keeps the count of start events at one for the next round.
        platform::SdkEvents::StartSession();
    }
}

TEST_F(TryWeapon, TheDeclineButtonShowsTwoSecondsAfterTheOfferOpens) {
    AtLevel(1);
    // Shown beforehand so that the first check proves that opening the offer hides the button.
    offer->tryCancel->gameObject().SetActive(true);
    controller->StartGame();
    ASSERT_TRUE(PanelShown());
    EXPECT_FALSE(CancelShown());
    // 1.9 seconds stay just under the wait and the next step brings the total to 2.1, so a small
    // rounding of the frame times cannot decide the result.
    h.StepSeconds(1.9f);
    EXPECT_FALSE(CancelShown());
    h.StepSeconds(0.2f);
    EXPECT_TRUE(CancelShown());
}

TEST_F(TryWeapon, TheOfferShowsTheOfferedWeaponsIcon) {
    AtLevel(4);
    controller->StartGame();
    ASSERT_TRUE(PanelShown());
    // The id is cast to size_t as an index below, where a negative one would turn into a huge
    // number; the assertion ends the test first.
    ASSERT_GE(offer->tryWeaponId, 1);
    EXPECT_EQ(offer->tryImage->sprite, controller->data->uiImage[static_cast<size_t>(offer->tryWeaponId)]);
}

TEST_F(TryWeapon, NoReadyVideoOrNoLockedWeaponStartsTheLevelAtOnce) {
    struct Case {
        const char* name;
        const char* ads;
        std::vector<int32_t> owned;
    };
    // In the last case weapon 3 is still locked, yet four entries for four weapons are enough to
    // end the offers: the entries are counted, not the distinct weapons.
    const Case cases[] = {
        {"no video ready", "none", {0}},
        {"every weapon owned", "ready", {0, 1, 2, 3}},
        {"as many entries as weapons, with repeats", "ready", {0, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::SetAdsOverride(c.ads);
        GameData::weaponsUnlocked = c.owned;
        AtLevel(1);
        controller->StartGame();
        EXPECT_FALSE(PanelShown());
        EXPECT_TRUE(controller->gameStarted);
    }
}

TEST_F(TryWeapon, WithOneLockedWeaponThatOneIsOfferedEveryTime) {
    GameData::weaponsUnlocked = {0, 1, 3};
    // With a single candidate the rule against repeating the previous weapon must give way, or the
    // second draw would find nothing.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(offer->GetRandWeaponLock());
        EXPECT_EQ(offer->tryWeaponId, 2);
    }
}

TEST_F(TryWeapon, WithSeveralLockedWeaponsTheSameIsNeverOfferedTwiceInARow) {
    GameData::weaponsUnlocked = {0, 2};
    std::set<int> seen;
    // No real weapon has been drawn yet, so the first draw may be 1 or 3. After that two
    // candidates without repeats can only alternate.
    int previous = TryWeaponOffer::kNoTryWeapon;
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(offer->GetRandWeaponLock());
        const int id = offer->tryWeaponId;
        EXPECT_TRUE(id == 1 || id == 3) << "only locked weapons: " << id;
        EXPECT_NE(id, previous) << "draw " << i;
        previous = id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(TryWeapon, WithNoFreeIndexNoWeaponIsChosen) {
    // All four weapons are owned, out of order and with a repeat. The id is preset to 2 to show
    // that a failed draw leaves it alone.
    GameData::weaponsUnlocked = {3, 2, 1, 0, 0};
    offer->tryWeaponId = 2;
    EXPECT_FALSE(offer->GetRandWeaponLock());
    EXPECT_EQ(offer->tryWeaponId, 2);
}

TEST_F(TryWeapon, DecliningStartsTheLevelWithoutAVideoOrAnotherStartReport) {
    AtLevel(1);
    controller->StartGame();
    ASSERT_TRUE(PanelShown());
    controller->CancelTryWeapon();
    EXPECT_TRUE(controller->gameStarted);
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(CancelShown());
    EXPECT_FALSE(controller->menuMain->activeSelf());
    EXPECT_EQ(CustomEvents("self_Start").size(), 1u);
    EXPECT_EQ(CountCalls("publisher.stats", "LevelStart"), 1);
    // This event is what the accepting test finds once the reward is paid, so its absence means
    // that declining paid nothing.
    EXPECT_TRUE(CustomEvents("ad_video_ready").empty());
}

TEST_F(TryWeapon, AcceptingOnATestChannelPaysAtOnceAndStartsTheLevel) {
    platform::PublisherCore::SetChannelOverride("common");
    GameData::weaponsUnlocked = {0};
    AtLevel(1);
    GameData::weaponsUnlocked = {0};  // the test channel's set-up gave every weapon away
    controller->StartGame();
    ASSERT_TRUE(PanelShown());
    const auto saved = GameData::weapon;
    controller->GetTryWeapon();
    h.Step(2);
    EXPECT_TRUE(controller->gameStarted);
    EXPECT_FALSE(PanelShown());
    auto paid = CustomEvents("ad_video_ready");
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0]["args"]["attributes"], (nlohmann::json{{"ad_pos", "item_mfzs"}}));
    EXPECT_EQ(GameData::weapon, saved) << "a tried weapon is lent, not saved";
    EXPECT_EQ(CustomEvents("self_Start").size(), 1u);
}

TEST_F(TryWeapon, OpeningTheOfferClosesTheMainMenusNativeAd) {
    AtLevel(1);
    controller->StartGame();
    ASSERT_TRUE(PanelShown());
    EXPECT_FALSE(platform::PublisherAds::IsOpen("mini_video"));
}

TEST_F(TryWeapon, TheShopClosesTheNativeAdAndClosingItBringsTheAdBackOverAnIdleMainMenu) {
    AtLevel(3);
    ASSERT_TRUE(controller->shopMenu) << "the boot scene has a shop";
    controller->shopButton = PersistentPanel("ShopButton");
    controller->cheatMenu = PersistentPanel("CheatButton");
    controller->setting = PersistentPanel("Settings", false);
    GameObject& shop = controller->shopMenu->gameObject();
    controller->OpenShop();
    EXPECT_TRUE(shop.activeSelf());
    EXPECT_FALSE(controller->shopButton->activeSelf());
    EXPECT_FALSE(controller->cheatMenu->activeSelf());
    EXPECT_FALSE(platform::PublisherAds::IsOpen("mini_video"));
    EXPECT_FALSE(controller->MainMenuIdle()) << "the shop covers the main menu";
    controller->CloseShop();
    EXPECT_FALSE(shop.activeSelf());
    EXPECT_TRUE(controller->shopButton->activeSelf());
    EXPECT_TRUE(controller->cheatMenu->activeSelf());
    EXPECT_TRUE(controller->MainMenuIdle());
    // Closing the shop leaves the menu idle again, and that is what lets the ad return; the next
    // test makes the same call over a hidden menu and expects no ad.
    EXPECT_TRUE(platform::PublisherAds::IsOpen("mini_video"));
}

TEST_F(TryWeapon, TheMainMenuIsIdleOnlyWhileEveryPanelOverItIsHidden) {
    AtLevel(3);
    controller->setting = PersistentPanel("Settings", false);
    ASSERT_TRUE(controller->MainMenuIdle());
    std::vector<std::pair<const char*, GameObject*>> covers = {
        {"settings", controller->setting.get()},
        {"try panel", offer->tryPanel.get()},
        {"shop", &controller->shopMenu->gameObject()},
        {"earnings", &controller->earningsMenu->gameObject()},
    };
    // One panel is shown at a time and hidden again, so each is proved to be enough on its own to
    // end the idle state.
    for (auto& [name, panel] : covers) {
        panel->SetActive(true);
        EXPECT_FALSE(controller->MainMenuIdle()) << name;
        panel->SetActive(false);
        EXPECT_TRUE(controller->MainMenuIdle()) << name;
    }
    // The loop has left the covering panels hidden, so only the hidden menu can explain the
    // result.
    controller->menuMain->SetActive(false);
    EXPECT_FALSE(controller->MainMenuIdle()) << "a hidden main menu is not idle";
    DNZQManager::instance->OnHideZq();
    controller->CloseShop();
    EXPECT_FALSE(platform::PublisherAds::IsOpen("mini_video")) << "no native ad over a hidden main menu";
}

TEST_F(TryWeapon, ARestartWhileTheOfferIsOpenClosesIt) {
    AtLevel(1);
    controller->StartGame();
    ASSERT_TRUE(PanelShown());
    // The restart falls inside the two-second wait, with 1.5 seconds to go. The 2.5 seconds
    // stepped afterwards would be enough for a surviving timer to fire.
    h.StepSeconds(0.5f);
    controller->RestartGame();
    FinishLoad(h);
    h.StepSeconds(2.5f);
    EXPECT_FALSE(PanelShown()) << "its decline button's timer went with the old scene";
    EXPECT_FALSE(controller->gameStarted);
    controller->StartGame();
    EXPECT_TRUE(PanelShown()) << "the next start offers it afresh";
    // The wait runs in full from the second start; nothing of the first 0.5 seconds is carried
    // over.
    h.StepSeconds(2.1f);
    EXPECT_TRUE(CancelShown());
}
