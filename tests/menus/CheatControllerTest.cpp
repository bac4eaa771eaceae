/*
 * Drives the hidden cheat panel through the real menu: knocks on two buttons open a pass field,
 * the right code opens the panel, and its buttons change weapon, coins and ads. Progress through
 * this is held in cheatState, which counts correct knocks from 0 to 3 and becomes 4 once the code
 * is accepted. The game clock is stopped while the field or the panel is open. Most tests load the
 * menu scene afresh; the last one uses the copy that lives on the game controller and outlasts
 * level loads.
 */
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "flow/GameController.h"
#include "menus/CheatController.h"
#include "platform/core/BuildSettings.h"
#include "platform/time/Clocks.h"
#include "services/AdManager.h"
#include "weapons/WeaponsData.h"

using namespace menutest;

namespace {

const std::string kCheat = "MainMenu/Cheat/";

// Looks the panel up on each call, so it stays correct after LoadMenus has replaced the scene. A
// stored reference would not.
CheatController& Cheat() { return Get<CheatController>("MainMenu/Cheat"); }

void Knock(gametest::GameHarness& h, int button) { TapOn(h, kCheat + (button == 0 ? "KnockLeft" : "KnockRight")); }

// A clock that can't be found counts as running at 1, so a check for 0 passes only when a real
// clock has been stopped.
float ClockScale() {
    platform::GlobalClock* c = platform::Clocks::Get().Find(Cheat().globalClock);
    return c ? c->localTimeScale : 1;
}

// Read from the build settings rather than written out here, so the tests follow whatever code the
// build carries.
std::string PassCode() { return platform::BuildSettings::Current().Setting(CheatController::kPassSetting); }

// The tap comes first to give the field the focus, as typed text carries no target of its own.
void TypeInto(gametest::GameHarness& h, const std::string& field, const std::string& text) {
    TapOn(h, field);
    h.Type(text);
    h.Step();
}

// Leaves the panel open with cheatState at 4 and the game clock at 0. A failed ASSERT here ends
// only this helper, not the test that called it.
void OpenWithCode(gametest::GameHarness& h) {
    for (int b : {0, 1, 0}) Knock(h, b);
    TypeInto(h, kCheat + "PassPanel/Box/Code", PassCode());
    TapOn(h, kCheat + "PassPanel/Box/Ok");
    ASSERT_TRUE(Shown(kCheat + "CheatPanel"));
}

}  // namespace

TEST(CheatPanel, OnlyTheKnocksZeroOneZeroOpenThePassField) {
    struct Case {
        std::vector<int> knocks;
        bool opens;
        int state;
    };
    // The state is the number of correct knocks so far. For 0, 1, 1, 0 it runs 1, 2, 0, 1: the
    // extra 1 breaks the sequence and the final 0 begins another. For 1, 0, 1, 0 the leading 1
    // leaves it at 0 and the rest completes it.
    const Case cases[] = {
        {{0, 1, 0}, true, 3},
        {{0, 0, 1, 0}, false, 1},  // the second 0 starts over at 1, the 1 resets, the last 0
                                   // reaches 1
        {{1, 0, 1, 0}, true, 3},
        {{0, 1, 1, 0}, false, 1},
        {{0, 1, 0, 0}, true, 3},  // a further 0 keeps the field open
        {{0, 1, 0, 1}, true, 3},  // the open field covers the knock buttons: the last tap never reaches them
    };
    for (const Case& c : cases) {
        std::string seq;
        for (int k : c.knocks) seq += std::to_string(k);
        SCOPED_TRACE("knocks " + seq);
        // A new harness for each case, so neither the knock count nor the stopped clock carries
        // over.
        MenuHarness h;
        ProgressedPlayer(h);
        LoadMenus(h);
        for (int k : c.knocks) Knock(h, k);
        EXPECT_EQ(Shown(kCheat + "PassPanel"), c.opens);
        EXPECT_EQ(Cheat().cheatState, c.state);
        EXPECT_EQ(ClockScale(), c.opens ? 0.0f : 1.0f) << "the game clock pauses with the field";
        EXPECT_FALSE(Shown(kCheat + "CheatPanel"));
    }
}

TEST(CheatPanel, AWrongCodeChangesNothingAndTheBuildsCodeOpensThePanel) {
    MenuHarness h;
    ASSERT_FALSE(PassCode().empty()) << "the build has a pass code setting";
    ProgressedPlayer(h);
    LoadMenus(h);
    for (int b : {0, 1, 0}) Knock(h, b);
    TypeInto(h, kCheat + "PassPanel/Box/Code", "nope");
    TapOn(h, kCheat + "PassPanel/Box/Ok");
    EXPECT_TRUE(Shown(kCheat + "PassPanel"));
    EXPECT_FALSE(Shown(kCheat + "CheatPanel"));
    // A wrong code keeps the state at 3, so the player can try again without knocking anew.
    EXPECT_EQ(Cheat().cheatState, 3);

    // Sets the whole text at once, so it doesn't matter what the failed attempt left in the field.
    Cheat().passInput->SetText(PassCode());
    TapOn(h, kCheat + "PassPanel/Box/Ok");
    EXPECT_TRUE(Shown(kCheat + "CheatPanel"));
    EXPECT_FALSE(Shown(kCheat + "PassPanel"));
    EXPECT_EQ(Cheat().cheatState, 4);
    EXPECT_EQ(ClockScale(), 0.0f);
    EXPECT_FALSE(Cheat().cheatButtonLeft->interactable);
    EXPECT_EQ(Cheat().levelText->text, "UALevel4");
    EXPECT_EQ(Cheat().weaponText->text, "Weapon:default");
    EXPECT_EQ(Cheat().noAdsText->text, "False");
}

TEST(CheatPanel, AnAcceptedCodeStaysAcceptedUntilTheSceneReloads) {
    MenuHarness h;
    ProgressedPlayer(h);
    LoadMenus(h);
    OpenWithCode(h);
    TapOn(h, kCheat + "CheatPanel/Box/Close");
    EXPECT_FALSE(Shown(kCheat + "CheatPanel"));
    EXPECT_EQ(ClockScale(), 1.0f);
    EXPECT_TRUE(Cheat().cheatButtonRight->interactable);
    // The right button alone would do nothing from state 0, since the sequence starts with the
    // left. Opening here proves that the accepted state survived Close; after the reload the same
    // knock must have no effect.
    Knock(h, 1);
    EXPECT_TRUE(Shown(kCheat + "CheatPanel")) << "either knock opens it at once";

    LoadMenus(h);
    EXPECT_EQ(Cheat().cheatState, 0);
    Knock(h, 1);
    EXPECT_FALSE(Shown(kCheat + "CheatPanel"));
}

// Cancelling drops the state from 3 to 0, unlike closing the cheat panel, which keeps the accepted
// code.
TEST(CheatPanel, ClosingThePassFieldResetsTheKnock) {
    MenuHarness h;
    ProgressedPlayer(h);
    LoadMenus(h);
    for (int b : {0, 1, 0}) Knock(h, b);
    TapOn(h, kCheat + "PassPanel/Box/Cancel");
    EXPECT_FALSE(Shown(kCheat + "PassPanel"));
    EXPECT_EQ(Cheat().cheatState, 0);
    EXPECT_EQ(ClockScale(), 1.0f);
}

TEST(CheatPanel, WeaponsStepRoundTheCatalogueWithoutSaving) {
    MenuHarness h;
    ProgressedPlayer(h);
    LoadMenus(h);
    OpenWithCode(h);
    const auto& ids = GameController::instance->data->id;
    // Starting from the last weapon makes Next wrap to the first, and Prev then wraps back to the
    // last, so both ends of the list are covered.
    GameData::weapon = ids.back();
    TapOn(h, kCheat + "CheatPanel/Box/Weapon/Next");
    EXPECT_EQ(GameData::weapon, std::optional<std::string>(ids.front()));
    EXPECT_EQ(Cheat().weaponText->text, "Weapon:" + ids.front());
    TapOn(h, kCheat + "CheatPanel/Box/Weapon/Prev");
    EXPECT_EQ(GameData::weapon, std::optional<std::string>(ids.back()));
    // An id outside the catalogue has no neighbour to step to, so it must stay as it is, and the
    // label still shows it.
    GameData::weapon = "no-such-gun";
    TapOn(h, kCheat + "CheatPanel/Box/Weapon/Next");
    EXPECT_EQ(GameData::weapon, std::optional<std::string>("no-such-gun")) << "an unknown weapon is left alone";
    EXPECT_EQ(Cheat().weaponText->text, "Weapon:no-such-gun");
}

TEST(CheatPanel, CoinsAreAddedOnlyForAWholeNumber) {
    struct Case {
        const char* typed;
        int32_t added;
    };
    // Each case starts from 1000 coins, so -40 must leave 960: negative amounts are allowed. Empty
    // text counts as no change.
    const Case cases[] = {{"250", 250}, {"-40", -40}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        MenuHarness h;
        ProgressedPlayer(h, 1000);
        LoadMenus(h);
        OpenWithCode(h);
        Cheat().coinInput->SetText(c.typed);
        TapOn(h, kCheat + "CheatPanel/Box/Coins/Add");
        EXPECT_EQ(GameData::coins, 1000 + c.added);
        EXPECT_EQ(Get<platform::Text>("MainMenu/Coins/Amount").text, std::to_string(1000 + c.added));
    }
}

TEST(CheatPanel, TextThatIsNotAWholeNumberAddsNothing) {
    MenuHarness h;
    ProgressedPlayer(h, 1000);
    LoadMenus(h);
    OpenWithCode(h);
    // The template's field takes digits only; a field that takes any text must still add nothing.
    Cheat().coinInput->contentType = platform::ContentType::Standard;
    Cheat().coinInput->characterLimit = 0;
    // Covers a number with trailing letters, a fraction, a leading space, a lone sign and a value
    // above the int32 limit of 2147483647. Text that only begins with a number must not be
    // accepted in part.
    for (const char* typed : {"12x", "1.5", "abc", " 7", "-", "99999999999"}) {
        Cheat().coinInput->SetTextWithoutNotify(typed);
        // Called directly rather than by a tap, so only the parsing is under test.
        Cheat().AddCoins();
        EXPECT_EQ(GameData::coins, 1000) << typed;
    }
}

TEST(CheatPanel, AdvertisementTestsReportTheirOutcomeAndNoAdsToggles) {
    MenuHarness h;
    ProgressedPlayer(h);
    LoadMenus(h);
    OpenWithCode(h);
    TapOn(h, kCheat + "CheatPanel/Box/Interstitial/Run");
    EXPECT_EQ(Cheat().intText->text, "Success");
    EXPECT_EQ(Cheat().intText->color, platform::Color(0, 1, 0, 1));
    TapOn(h, kCheat + "CheatPanel/Box/Rewarded/Run");
    EXPECT_EQ(Cheat().rvText->text, "Success");
    TapOn(h, kCheat + "CheatPanel/Box/Banner/Run");
    // Whether a banner is showing isn't fixed by the test, so the expected label follows the
    // manager's state. The value is taken before no-ads is switched on, because only a banner that
    // was visible can be seen to disappear.
    bool visible = AdManager::instance->bannerVisible;
    EXPECT_EQ(Cheat().bannerText->text, visible ? "Showing..." : "Hidden");
    TapOn(h, kCheat + "CheatPanel/Box/NoAds/Run");
    EXPECT_TRUE(GameController::instance->noAds);
    EXPECT_EQ(Cheat().noAdsText->text, "True");
    if (visible) {
        EXPECT_FALSE(AdManager::instance->bannerVisible) << "no ads hides a visible banner";
    }
}

TEST(CheatPanel, InTheGameTheKnockStartsOverWithEveryLevelLoad) {
    // The game's panel sits on the persistent menu, so it outlives the level scenes.
    MenuHarness h;
    ASSERT_TRUE(h.LoadScene("Init"));
    h.Step();
    GameController& gc = *GameController::instance;
    gc.LoadLevel(3);
    h.StepSeconds(1.0f);
    const std::string cheat = "GameController/MainMenu/Cheat/";
    // Safe to keep as a reference here, because this panel isn't destroyed by the level loads
    // below.
    CheatController& panel = Get<CheatController>("GameController/MainMenu/Cheat");
    TapOn(h, cheat + "KnockLeft");
    TapOn(h, cheat + "KnockRight");
    ASSERT_EQ(panel.cheatState, 2);
    gc.RestartGame();
    h.StepSeconds(0.5f);
    EXPECT_EQ(panel.cheatState, 0);
    // Left and right had already brought the state to 2. Had the restart kept it, this left knock
    // would be the third correct one and open the field.
    TapOn(h, cheat + "KnockLeft");
    EXPECT_FALSE(Shown(cheat + "PassPanel")) << "one knock after a load is only the first of three";

    // Set directly instead of going through the code, since only the reset on the next level load
    // matters here.
    panel.cheatState = 4;
    gc.LoadLevel(4);
    h.StepSeconds(0.5f);
    EXPECT_EQ(panel.cheatState, 0) << "an accepted code lasts until the scene is reloaded";
}
