// The HUD: level numbers, path progress, the combo banner's timing and the headshot banner.
#include <gtest/gtest.h>

#include "ScreenTestSupport.h"
#include "platform/ui/Strings.h"
#include "player/PlayerController.h"
#include "screens/IngameController.h"

using platform::GameObject;
using screentest::ScreenWorld;

namespace {

class Hud : public ::testing::Test {
protected:
    ScreenWorld w;
    GameObject* root = nullptr;
    IngameController* hud = nullptr;

    void SetUp() override {
        root = w.Spawn("ui-hud");
        hud = root->GetComponent<IngameController>();
        ASSERT_NE(hud, nullptr);
        // Starts each test with both banners hidden and the combo at zero, whatever the template
        // holds.
        hud->ResetUI();
    }
    bool ComboShown() const { return hud->ComboTransform->gameObject().activeSelf(); }
    bool HeadshotShown() const { return hud->HeadshotTransform->gameObject().activeSelf(); }
    float ComboAlpha() const { return hud->ComboCanvasGroup->alpha; }
    float AmountScale() const { return hud->ComboAmountTransform->localScale().x; }
    std::string HeadshotText() const {
        // Passing true finds the text even while the banner is hidden.
        return hud->HeadshotTransform->gameObject().GetComponentInChildren<platform::Text>(true)->text;
    }
    float Tilt() const {
        // Angles read from 0 to 360, so a small negative tilt comes back near 360: 358 becomes -2,
        // while 2 stays 2.
        float z = hud->HeadshotTransform->localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
    void Seconds(float s) { w.h.StepSeconds(s); }
};

}  // namespace

TEST_F(Hud, OneKillShowsNothingAndItsCountLapsesAfterTheWindow) {
    hud->AddCombo();
    EXPECT_EQ(hud->currentCombo, 1);
    EXPECT_FALSE(ComboShown());
    // Just past the 0.5 s window. With a single kill there is no banner to fade, so the count
    // drops at once.
    Seconds(0.52f);
    EXPECT_EQ(hud->currentCombo, 0);
    hud->AddCombo();
    EXPECT_FALSE(ComboShown()) << "a kill after a lapsed one starts over";
    EXPECT_EQ(hud->currentCombo, 1);
}

TEST_F(Hud, TwoQuickKillsPopTwoXAndAThirdShowsThreeXWithAFreshPop) {
    hud->AddCombo();
    Seconds(0.4f);
    hud->AddCombo();
    EXPECT_TRUE(ComboShown());
    EXPECT_EQ(hud->ComboAmount->text, "2X");
    EXPECT_FLOAT_EQ(ComboAlpha(), 1);
    EXPECT_FLOAT_EQ(AmountScale(), 1.2f);
    // Still inside the window opened by the second kill, so the next one makes three, and early
    // enough to catch the 0.56 s pop half way.
    Seconds(0.3f);
    EXPECT_NE(AmountScale(), 1.2f) << "the pop is under way";
    hud->AddCombo();
    EXPECT_EQ(hud->ComboAmount->text, "3X");
    EXPECT_FLOAT_EQ(AmountScale(), 1.2f) << "the pop starts again";
    Seconds(0.6f);
    EXPECT_NEAR(AmountScale(), 1.0f, 1e-4f) << "the pop settles at 1";
}

TEST_F(Hud, AShownComboFadesOnlyAfterItsPopThenWaitsBeforeReturningToZero) {
    hud->AddCombo();
    hud->AddCombo();
    // The window closes at 0.5 s but the pop runs to 0.56 s; the fade waits 0.3 s and lasts 0.5 s.
    struct Check {
        // Seconds since the two kills. The fade runs from 0.56 + 0.3 = 0.86 s to 1.36 s: 0.84 lies
        // just before it, 1.0 and 1.3 inside it with the count still 2, and 1.42 after it, when
        // the count is back at 0.
        float at;
        bool fadedSome;
        int count;
    } checks[] = {{0.52f, false, 2}, {0.84f, false, 2}, {1.0f, true, 2}, {1.3f, true, 2}, {1.42f, true, 0}};
    float now = 0;
    for (const Check& c : checks) {
        Seconds(c.at - now);
        now = c.at;
        SCOPED_TRACE("at " + std::to_string(c.at) + " s");
        EXPECT_EQ(ComboAlpha() < 1.0f, c.fadedSome);
        EXPECT_EQ(hud->currentCombo, c.count);
    }
    EXPECT_FLOAT_EQ(ComboAlpha(), 0);
}

TEST_F(Hud, AKillDuringTheFadeCountsOnInsteadOfStartingOver) {
    hud->AddCombo();
    hud->AddCombo();
    Seconds(1.0f);
    ASSERT_LT(ComboAlpha(), 1.0f);
    hud->AddCombo();
    EXPECT_EQ(hud->ComboAmount->text, "3X");
    EXPECT_FLOAT_EQ(ComboAlpha(), 1);
    // The old fade would have ended 0.36 s into this wait and zeroed the count. A new one cannot
    // begin until 0.86 s after the third kill, so the banner is still fully opaque.
    Seconds(0.5f);
    EXPECT_EQ(hud->currentCombo, 3) << "the stopped fade did not reset the count";
    EXPECT_FLOAT_EQ(ComboAlpha(), 1);
}

TEST_F(Hud, AHeadshotDuringThePopIsDroppedAndALaterOneShowsTheCurrentCount) {
    // Fixes the language, because the banner's text is compared word for word.
    platform::Strings::SetLanguage("zh");
    GameController& gc = *GameController::instance;
    // The banner takes its number from the game controller, so the test sets the count by hand
    // before each call.
    gc.headShoot = 1;
    hud->DoHeadShot();
    EXPECT_TRUE(HeadshotShown());
    EXPECT_EQ(HeadshotText(), "暴击 X1");
    const float firstTilt = Tilt();
    EXPECT_GE(firstTilt, -3.0f);
    EXPECT_LE(firstTilt, 3.0f);
    EXPECT_FALSE(hud->canCancelHeadshot);

    Seconds(0.1f);
    gc.headShoot = 2;
    // This call is dropped, not queued: the 2 never appears, and the next accepted call shows 3.
    hud->DoHeadShot();
    EXPECT_EQ(HeadshotText(), "暴击 X1") << "the pop cannot be interrupted";

    // Brings the time to 0.5 s, after the 0.28 s pop but before the fade starts, so the banner can
    // be replaced while it is still fully visible.
    Seconds(0.4f);
    EXPECT_TRUE(hud->canCancelHeadshot);
    EXPECT_FLOAT_EQ(hud->HeadshotTransform->localScale().x, 1.0f);
    gc.headShoot = 3;
    hud->DoHeadShot();
    EXPECT_EQ(HeadshotText(), "暴击 X3");
    EXPECT_FLOAT_EQ(hud->HeadshotCanvas->alpha, 1);
    EXPECT_GE(Tilt(), -3.0f);
    EXPECT_LE(Tilt(), 3.0f);
}

TEST_F(Hud, TheHeadshotBannerFadesAndHidesItself) {
    GameController::instance->headShoot = 1;
    hud->DoHeadShot();
    // The pop, the wait, the fade and a small margin, 1.13 s in all.
    Seconds(0.28f + 0.3f + 0.5f + 0.05f);
    EXPECT_FALSE(HeadshotShown());
    EXPECT_FALSE(hud->headshotTween);
}

TEST_F(Hud, LevelNumbersAndAClampedProgressBar) {
    struct Case {
        int level;
        const char* current;
        const char* next;
    } cases[] = {{0, "1", "2"}, {4, "5", "6"}, {30, "31", "32"}, {2147483647, "2147483648", "2147483649"}};
    // The labels show the level plus one and plus two. For 2147483647 both results lie beyond the
    // int range, so the sum has to be made in a wider type.
    for (const Case& c : cases) {
        GameData::level = c.level;
        hud->ResetUI();
        EXPECT_EQ(hud->CurrentLevel->text, c.current);
        EXPECT_EQ(hud->NextLevel->text, c.next);
        EXPECT_FLOAT_EQ(hud->ProgressBar->fillAmount, 0);
    }

    GameObject* go = GameObject::Create("Player");
    auto* player = go->AddComponent<PlayerController>();
    w.h.Step(1);
    // The HUD reads path progress through this static reference, so it is pointed at the bare
    // player made here.
    PlayerController::instance = platform::Ref<PlayerController>(player);
    struct Progress {
        float progress, size, fill;
    } bars[] = {{0, 10, 0}, {2.5f, 10, 0.25f}, {10, 10, 1}, {14, 10, 1}, {-1, 10, 0}, {3, 0, 0}};
    // The fill is progress divided by size, held between 0 and 1: 2.5 of 10 gives 0.25, 14 of 10
    // gives 1 and -1 gives 0. A size of 0 has to give an empty bar, where a plain division would
    // give infinity and clamp to full.
    for (const Progress& p : bars) {
        player->PathProgress = p.progress;
        player->PathSize = p.size;
        w.h.Step(1);
        EXPECT_FLOAT_EQ(hud->ProgressBar->fillAmount, p.fill) << p.progress << " of " << p.size;
    }
}

TEST_F(Hud, ResettingHidesBothBannersAndForgetsTheCombo) {
    hud->AddCombo();
    hud->AddCombo();
    GameController::instance->headShoot = 1;
    hud->DoHeadShot();
    // Called right after the headshot banner starts, in the stretch where another headshot would
    // be ignored; a reset hides it all the same.
    hud->ResetUI();
    EXPECT_FALSE(ComboShown());
    EXPECT_FALSE(HeadshotShown());
    EXPECT_EQ(hud->currentCombo, 0);
    EXPECT_EQ(hud->comboTime, 0);
}
