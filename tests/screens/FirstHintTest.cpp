// The first level's hints: the finger until the first shot, the headshot line after the first
// body-shot kill, each once ever.
#include <gtest/gtest.h>

#include "ScreenTestSupport.h"
#include "game/GameEvents.h"
#include "platform/core/Prefs.h"
#include "screens/FirstHint.h"

using platform::GameObject;
using screentest::ScreenWorld;

namespace {

class Hints : public ::testing::Test {
protected:
    ScreenWorld w;
    FirstHint* hint = nullptr;

    // The level and the started flag are set before the HUD is spawned, so they are in place when
    // the hint wakes. The search includes inactive children, and the one step gives the hint its
    // first update.
    void Open(int level) {
        GameData::level = level;
        GameController::instance->gameStarted = true;
        GameObject* root = w.Spawn("ui-hud");
        hint = root->GetComponentInChildren<FirstHint>(true);
        ASSERT_NE(hint, nullptr);
        w.h.Step();
    }
    bool Finger() const { return hint->finger->gameObject().activeSelf(); }
    bool Line() const { return hint->headshotLine->gameObject().activeSelf(); }
};

}  // namespace

TEST_F(Hints, TheFingerBobsUntilTheFirstShotAndNeverComesBack) {
    Open(0);
    EXPECT_TRUE(Finger());
    const float y0 = hint->finger->anchoredPosition().y;
    w.h.StepSeconds(0.4f);
    EXPECT_LT(hint->finger->anchoredPosition().y, y0 - 20) << "half a bob down";
    events::Publish(events::ShotFired{});
    w.h.Step();
    EXPECT_FALSE(Finger());
    EXPECT_EQ(platform::Prefs::GetInt(FirstHint::kTapSeenKey), 1);
    // Switching the object off and on gives the finger a new chance to appear; the stored key has
    // to prevent it.
    hint->gameObject().SetActive(false);
    hint->gameObject().SetActive(true);
    w.h.Step();
    EXPECT_FALSE(Finger()) << "seen once, never again";
}

TEST_F(Hints, TheHeadshotLineFollowsTheFirstBodyShotKillOnceAndHides) {
    Open(0);
    events::Publish(events::EnemyKilled{true});
    EXPECT_FALSE(Line()) << "a headshot needs no hint";
    // The headshot before it did not use up the hint, so this first body-shot kill still brings
    // the line.
    events::Publish(events::EnemyKilled{false});
    EXPECT_TRUE(Line());
    w.h.StepSeconds(2.6f);
    EXPECT_FALSE(Line());
    events::Publish(events::EnemyKilled{false});
    EXPECT_FALSE(Line()) << "once ever";
}

TEST_F(Hints, LaterLevelsShowNoHint) {
    Open(4);
    EXPECT_FALSE(Finger());
    // Level 0 is the first level; at level 4 even a kill that would qualify there shows nothing.
    events::Publish(events::EnemyKilled{false});
    EXPECT_FALSE(Line());
}
