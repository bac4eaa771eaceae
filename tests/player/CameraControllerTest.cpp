/*
 * Runs the camera controller in a loaded shooting level frame by frame and checks its shake, focus
 * blend, death tilt and shared instance. Creating a PathLevel loads the scene and thereby sets
 * CameraController::instance; stepping its harness advances time, and the tests then read the pose
 * from the camera's transform. Rest and aim are both built on the controller's startRot, taken
 * relative to the parent rig. GameData::screenShake is shared static state, so the tests that
 * measure a shake's movement set it themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "PathFixture.h"
#include "game/GameData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "player/CameraController.h"

using pathtest::PathLevel;

namespace {

class Camera : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(level.ok);
        cam = CameraController::instance.get();
        ASSERT_NE(cam, nullptr);
    }
    platform::Transform& T() { return cam->transform(); }
    // The world rotation that faces the target from the rig, not from the camera, so a shake's
    // local offset does not alter it. Callers multiply by startRot to add the resting tilt.
    glm::quat Look(const platform::GameObject& target) {
        const platform::Transform& rig = *T().parent();
        return platform::LookRotation(target.transform().position() - rig.position());
    }
    // The angle in degrees between two rotations. abs is needed because q and -q are the same
    // rotation, and min because rounding can push the dot product above 1, where acos gives NaN. A
    // dot product of 0.866 gives 2 * 30 = 60 degrees.
    static float Angle(const glm::quat& a, const glm::quat& b) {
        return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
    }

    // Built before SetUp runs, so the instance is already there to fetch; cam is valid only as
    // long as this level lives.
    PathLevel level{"shooting.json"};
    CameraController* cam = nullptr;
};

}  // namespace

TEST_F(Camera, TheRestPoseIsTheLocalPoseAtStart) {
    EXPECT_EQ(cam->startPos, glm::vec3(0));
    EXPECT_LT(Angle(cam->startRot, platform::EulerToQuat({10, 0, 0})), 1e-3f);
}

TEST_F(Camera, AShakeStaysWithinItsFadingBoundAndEndsOnTheRestPose) {
    GameData::screenShake = 10;  // a new game's setting
    cam->UpdateScreenShake(0.15f);
    float bound = 0;
    float timer = cam->screenShakeTimer;
    bool moved = false;
    int frames = 0;
    // The frame limit keeps the loop from hanging if the timer never runs out.
    while (cam->screenShakeTimer > 0 && frames < 100) {
        // Adds up the most each frame may move the camera, using the timer from before the step.
        // For 0.15 s the first share is about 0.093 * 4 / 1.4 = 0.27, and the shares shrink with
        // the timer.
        bound += std::pow(timer, 1.25f) * 4 / 1.4f;
        level.h.Step(1);
        ++frames;
        timer = cam->screenShakeTimer;
        const glm::vec3 offset = T().localPosition() - cam->startPos;
        // The frame that ends the shake is left out, because it puts the camera back on the rest
        // pose, checked after the loop.
        if (cam->screenShakeTimer > 0) {
            EXPECT_LE(std::abs(offset.x), bound + 1e-5f) << "frame " << frames;
            EXPECT_LE(std::abs(offset.y), bound + 1e-5f) << "frame " << frames;
            EXPECT_EQ(offset.z, 0);
            moved = moved || offset != glm::vec3(0);
        }
    }
    EXPECT_TRUE(moved);
    EXPECT_NEAR(frames, 9, 1);  // 0.15 s of 1/60-s frames
    // Exactly zero: the timer must not be left slightly negative by the last frame.
    EXPECT_EQ(cam->screenShakeTimer, 0);
    EXPECT_EQ(T().localPosition(), cam->startPos);
    EXPECT_EQ(T().localRotation(), cam->startRot);
}

TEST_F(Camera, ShakeRequestsOnlyEverLengthenTheShake) {
    struct Case {
        float first, second, expected;
    };
    const Case cases[] = {{0.15f, 0.15f, 0.15f}, {0.15f, 0.05f, 0.15f}, {0.05f, 0.15f, 0.15f}, {0, 0.1f, 0.1f}};
    for (const Case& c : cases) {
        // Without this, the 0.15 s left from one case would outlast the 0.1 s expected in the
        // last.
        cam->StopScreenShake();
        cam->UpdateScreenShake(c.first);
        cam->UpdateScreenShake(c.second);
        EXPECT_FLOAT_EQ(cam->screenShakeTimer, c.expected) << c.first << " then " << c.second;
    }
}

TEST_F(Camera, BelowTheNormalSettingTheTimerRunsButTheCameraStaysStill) {
    // One below the 10 used by the tests that expect movement.
    GameData::screenShake = 9;
    cam->UpdateScreenShake(0.15f);
    // Four frames are 0.067 s, so the timer is part-way down; the ten further on bring the total
    // to 0.23 s, past the end.
    level.h.Step(4);
    EXPECT_GT(cam->screenShakeTimer, 0);
    EXPECT_LT(cam->screenShakeTimer, 0.15f);
    EXPECT_EQ(T().localPosition(), cam->startPos);
    level.h.Step(10);
    EXPECT_EQ(cam->screenShakeTimer, 0);
}

TEST_F(Camera, AFocusTargetIsBlendedToInAThirdOfASecond) {
    platform::GameObject* target = level.Object("Target");
    cam->SetFocusTarget(target);
    EXPECT_EQ(cam->onTarget, 0);
    // Nine frames are 0.15 s, inside the blend; twelve more make 0.35 s, just over a third of a
    // second.
    level.h.Step(9);
    EXPECT_GT(cam->onTarget, 0);
    EXPECT_LT(cam->onTarget, 1);
    const glm::quat aimed = Look(*target) * cam->startRot;
    EXPECT_GT(Angle(T().rotation(), aimed), 0.5f);
    level.h.Step(12);
    EXPECT_EQ(cam->onTarget, 1);
    EXPECT_EQ(cam->focusTween, nullptr);
    EXPECT_LT(Angle(T().rotation(), aimed), 1e-2f);
}

TEST_F(Camera, SettingTheSameTargetAgainStartsNoNewBlend) {
    platform::GameObject* target = level.Object("Target");
    cam->SetFocusTarget(target);
    level.h.Step(25);
    cam->SetFocusTarget(target);
    // A new blend would have set this back to 0, as the first call does.
    EXPECT_EQ(cam->onTarget, 1);
}

TEST_F(Camera, ClearingTheFocusBlendsBackThenSnapsToTheRestRotation) {
    cam->SetFocusTarget(level.Object("Target"));
    level.h.Step(25);
    cam->SetFocusTarget(nullptr);
    level.h.Step(9);
    const glm::quat rest = T().parent()->rotation() * cam->startRot;
    const float midway = Angle(T().rotation(), rest);
    EXPECT_GT(midway, 0.5f);
    level.h.Step(12);
    // Exact equality, which a blend that merely came close would miss; the controller has to set
    // the rest rotation itself.
    EXPECT_EQ(T().localRotation(), cam->startRot);
}

TEST_F(Camera, AfterDeathFocusIsFrozenButARunningShakeStillFinishes) {
    level.Start();
    cam->UpdateScreenShake(0.15f);
    level.player->Die();
    level.h.Step(1);
    cam->SetFocusTarget(level.Object("Target"));
    // One second, long enough for both the shake and the death tilt to finish.
    level.h.Step(60);
    // Only the death tween turns the camera now: pitched up, never turned toward the target.
    EXPECT_NEAR(T().eulerAngles().x, 310, 0.01f);
    EXPECT_NEAR(T().eulerAngles().y, 0, 0.01f);
    EXPECT_EQ(cam->screenShakeTimer, 0);
    // Only x is compared, since the camera sinks in death and y does not return.
    EXPECT_EQ(T().localPosition().x, cam->startPos.x);
}

TEST_F(Camera, RetargetingDuringABlendTurnsOnSmoothlyFromWhereTheCameraIs) {
    level.Start();
    cam->SetFocusTarget(level.Object("Target"));
    level.h.Step(6);
    // A second target half-way through the first blend: one blend runs, from the current aim.
    cam->SetFocusTarget(level.Object("Other"));
    glm::quat before = T().rotation();
    float largest = 0;
    for (int frame = 0; frame < 30; ++frame) {
        level.h.Step(1);
        // Tracks the largest turn between neighbouring frames, so a jump at the switch of targets
        // shows even if the final aim is right.
        largest = std::max(largest, Angle(before, T().rotation()));
        before = T().rotation();
    }
    EXPECT_LT(largest, 6.0f);  // degrees in one frame
    EXPECT_LT(Angle(T().rotation(), Look(*level.Object("Other")) * cam->startRot), 1e-2f);
}

TEST(CameraDeath, TheTiltTurnsTheShortWayAndAShakeEndingDuringItDoesNotPopTheCamera) {
    struct Case {
        const char* name;
        float pitch;  // degrees at death; negative looks up
        float shake;  // seconds of shake running at death
    };
    const Case cases[] = {{"looking down", 20, 0}, {"looking up", -20, 0}, {"looking up, shaking", -20, 0.15f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own level, as each one ends with the player dead.
        PathLevel fresh("shooting.json");
        CameraController* camera = CameraController::instance.get();
        platform::Transform& t = camera->transform();
        fresh.Start();
        // Set before Die so that the tilt starts here. From 20 to 310 degrees the short way is 70
        // degrees upward; the long way is 290 and turns the camera over.
        t.SetEulerAngles({c.pitch, 0, 0});
        GameData::screenShake = 10;
        camera->UpdateScreenShake(c.shake);
        fresh.player->Die();
        glm::quat before = t.rotation();
        float height = t.position().y, largestTurn = 0, largestRise = 0;
        for (int frame = 0; frame < 60; ++frame) {
            fresh.h.Step(1);
            largestTurn = std::max(
                largestTurn, glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(before, t.rotation()))))));
            // Measured from frame to frame, so a camera that popped back up in one frame would
            // show as one large rise.
            largestRise = std::max(largestRise, t.position().y - height);
            EXPECT_GT(t.up().y, 0) << "upside down at frame " << frame;
            before = t.rotation();
            height = t.position().y;
        }
        // 70 degrees over 0.7 s, at the steepest of the in-out curve three times the mean rate.
        EXPECT_LT(largestTurn, 6.0f);
        EXPECT_LT(largestRise, 0.3f);  // the shake's own jitter, never back to the height it sank from
        EXPECT_NEAR(t.eulerAngles().x, 310, 0.01f);
    }
}

TEST_F(Camera, TheFirstControllerStaysTheInstance) {
    platform::GameObject* second = platform::GameObject::Create("Second Camera");
    second->AddComponent<CameraController>();
    level.h.Step(1);
    EXPECT_EQ(CameraController::instance.get(), cam);
    // Destroying the first controller empties the instance and does not pass it to the second; cam
    // dangles from here on.
    platform::DestroyImmediate(&cam->gameObject());
    EXPECT_EQ(CameraController::instance.get(), nullptr);
}

namespace {

/// How far shakes of 0.15 s carry the camera: the mean square offset over their time, after many.
float ShakeSpread(int fps) {
    const float frame = 1.0f / static_cast<float>(fps);
    PathLevel level("shooting.json", frame);
    CameraController* camera = CameraController::instance.get();
    GameData::screenShake = 10;
    float sum = 0, time = 0;
    for (int i = 0; i < 300; ++i) {
        camera->UpdateScreenShake(0.15f);
        while (camera->screenShakeTimer > 0) {
            level.h.Step(1);
            const glm::vec3 offset = camera->transform().localPosition() - camera->startPos;
            // Weighted by frame time, so that 240 fps, with 36 frames to a shake, gives an average
            // comparable to 15 fps with about three.
            sum += glm::dot(offset, offset) * frame;
            time += frame;
        }
    }
    return sum / time;
}

}  // namespace

TEST(CameraShakeFrameRate, AShakeCarriesTheCameraAsFarAtAnyFrameRate) {
    const float sixty = ShakeSpread(60);
    // The rate at 60 fps is the divisor below, and zero would also mean that the camera never
    // moved.
    ASSERT_GT(sixty, 0);
    for (int fps : {15, 240}) EXPECT_NEAR(ShakeSpread(fps) / sixty, 1, 0.3f) << fps << " fps";
}
