/*
 * Checks the short slow motion, camera punch and shake that a kill can set off. Stand rides the
 * player to a stop with two enemies; each test then kills through CharacterHit, runs a frame, and
 * only after that asks whether a moment is running. From there the tests step on, reading clock
 * scales and the camera's offset from rest. The shake setting is global, so the tests that measure
 * camera movement set it themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "PathFixture.h"
#include "characters/EnemyController.h"
#include "game/GameData.h"
#include "game/GameEvents.h"
#include "platform/time/Clocks.h"
#include "player/CameraController.h"
#include "player/KillMoment.h"

using pathtest::PathLevel;

namespace {

/// The player standing at a stop with two enemies, its kill moment tuned by the fixture:
/// the world's clocks at 0.1 for 0.05 s, back to 1 by 0.25 s; a punch of 1 unit over 0.3 s.
struct Stand {
    explicit Stand(float frameTime = 1.0f / 60) : level("moment.json", frameTime) {
        level.Start();
        stop = level.Node("Stop");
        const glm::vec3 at = stop->transform().position();
        // The match can be exact because the player comes to rest on the node's own position.
        // StepUntil gives up silently at its frame limit, which is why the first test asserts that
        // the stop was activated.
        level.StepUntil([&] { return level.Position() == at; });
        level.h.Step(1);
        moment = level.player->gameObject().GetComponent<KillMoment>();
        cam = CameraController::instance.get();
    }
    EnemyController& Enemy(const std::string& name) {
        return *level.Object("Enemies/" + name)->GetComponent<EnemyController>();
    }
    void Kill(const std::string& name, bool headshot) { Enemy(name).CharacterHit(glm::vec3(0, 0, 1), headshot); }
    static float Scale(const char* clock) { return platform::Clocks::Get().TimeScale(clock); }
    /// The shake's share of the camera's offset from rest: the punch taken out.
    glm::vec3 ShakeOffset() const { return cam->transform().localPosition() - cam->startPos - cam->appliedPunch(); }

    PathLevel level;
    NavigationNode* stop = nullptr;
    KillMoment* moment = nullptr;
    CameraController* cam = nullptr;
};

}  // namespace

TEST(KillMoment, TheWorldsClocksSlowAndComeBackToOneAfterAQuarterSecondAtAnyFrameRate) {
    for (float fps : {10.0f, 30.0f, 60.0f, 144.0f, 240.0f}) {
        SCOPED_TRACE(fps);
        Stand s(1 / fps);
        ASSERT_TRUE(s.level.ok);
        ASSERT_TRUE(s.stop->activated);
        ASSERT_NE(s.moment, nullptr);
        s.Kill("Left", true);
        s.level.h.Step(1);
        ASSERT_TRUE(s.moment->running());
        EXPECT_LT(s.Scale("Level"), 1);
        EXPECT_LT(s.Scale("Enemy"), 1);
        EXPECT_EQ(s.Scale("Player"), 1);  // the player's own clock (its gun, its camera) keeps its pace
        // Game time from the frame the moment began in to the frame it ended in.
        float seconds = 0, lowest = 1;
        // The 2 s cap ends the loop if the moment never does, so the check after it fails instead
        // of the test hanging.
        while (s.moment->running() && seconds < 2) {
            lowest = std::min(lowest, s.Scale("Level"));
            s.level.h.Step(1);
            seconds += 1 / fps;
        }
        EXPECT_FALSE(s.moment->running());
        EXPECT_NEAR(s.moment->Length(), 0.3f, 1e-6f);
        // Time counted in whole frames may be off by one either way: 0.2 to 0.4 s passes at 10
        // fps, about 0.296 to 0.304 s at 240.
        EXPECT_GE(seconds, 0.3f - 1 / fps - 1e-4f);
        EXPECT_LT(seconds, 0.3f + 1 / fps + 1e-4f);
        // The clocks hold 0.1 for only 0.05 s. Frames at 30 fps or faster are short enough to land
        // in that hold; one of 0.1 s can step over it and see only the climb back, hence the
        // looser bound.
        EXPECT_LE(lowest, fps >= 30 ? 0.15f : 0.6f);
        for (const char* clock : {"Game", "Level", "Enemy", "Player"}) EXPECT_EQ(s.Scale(clock), 1) << clock;
        EXPECT_EQ(s.cam->transform().localPosition(), s.cam->startPos);
    }
}

TEST(KillMoment, AHeadshotOrTheLastEnemyOfTheStopMakesAMomentAnyOtherKillDoesNot) {
    struct Case {
        const char* name;
        bool firstHeadshot, secondHeadshot;
        bool afterFirst, afterSecond;
    };
    // The second kill is the last of the stop, so afterSecond is true in every row; only a
    // headshot makes the first kill count.
    const Case cases[] = {
        {"body, then body", false, false, false, true},
        {"headshot, then body", true, false, true, true},
        {"body, then headshot", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stand s;
        s.Kill("Left", c.firstHeadshot);
        s.level.h.Step(1);
        EXPECT_EQ(s.moment->running(), c.afterFirst);
        // Half a second outlasts the 0.3 s moment, so one seen after the second kill must come
        // from that kill.
        s.level.h.StepSeconds(0.5f);
        ASSERT_FALSE(s.moment->running());
        s.Kill("Right", c.secondHeadshot);
        s.level.h.Step(1);
        EXPECT_EQ(s.moment->running(), c.afterSecond);
    }
}

TEST(KillMoment, AKillAfterTheLevelIsOverIsNoMoment) {
    Stand s;
    // The kill below is a headshot, which would start a moment in a level still being played.
    s.level.game->gameOver = true;
    s.Kill("Left", true);
    s.level.h.Step(1);
    EXPECT_FALSE(s.moment->running());
    EXPECT_EQ(Stand::Scale("Level"), 1);
}

TEST(KillMoment, TheCameraPunchesInTowardTheKillAndComesBack) {
    Stand s;
    glm::vec3 kill{0};
    const int listener = events::Subscribe<events::EnemyKilled>([&](const events::EnemyKilled& e) { kill = e.at; });
    const glm::vec3 rest = s.cam->transform().position();
    GameData::screenShake = 0;  // the punch alone
    s.Kill("Left", false);
    s.Kill("Right", false);
    float closest = glm::distance(rest, kill);
    s.level.h.Step(1);
    ASSERT_TRUE(s.moment->running());
    while (s.moment->running()) {
        s.level.h.Step(1);
        closest = std::min(closest, glm::distance(s.cam->transform().position(), kill));
    }
    events::Unsubscribe(listener);
    // The distance shrinks by the full 1 unit only if the punch heads straight for the kill; the
    // tolerance allows for a peak that falls between two frames.
    EXPECT_NEAR(glm::distance(rest, kill) - closest, 1, 0.05f);
    EXPECT_EQ(s.cam->transform().position(), rest);
}

TEST(KillMoment, TheShakeGrowsWithTheShakeSettingAndIsNoneAtZero) {
    // The same seeded run at each setting: the same draws, so the shake's offsets scale with it.
    float largest[3] = {};
    const int settings[] = {0, 10, 20};
    for (int i = 0; i < 3; ++i) {
        Stand s;
        GameData::screenShake = settings[i];
        s.Kill("Left", false);
        s.Kill("Right", false);
        // 40 frames at 60 fps are about 0.67 s, long enough for the shake to run out, as the timer
        // check below requires.
        for (int frame = 0; frame < 40; ++frame) {
            s.level.h.Step(1);
            const glm::vec3 o = s.ShakeOffset();
            largest[i] = std::max({largest[i], std::abs(o.x), std::abs(o.y)});
        }
        EXPECT_EQ(s.cam->screenShakeTimer, 0);
    }
    EXPECT_LT(largest[0], 1e-5f);
    EXPECT_GT(largest[1], 0.05f);
    EXPECT_NEAR(largest[2] / largest[1], 2, 0.02f);
}
