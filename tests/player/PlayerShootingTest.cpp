/*
 * Drives a loaded level with simulated taps and checks what a tap leaves behind: the gun's
 * direction, the nails in the scene, the shot count, the sound, the vibration and the camera
 * shake. The fixture owns the level and keeps a pointer to its gun. Tests that expect a reaction
 * call level.Start() first, because a tap before the start changes nothing. Sounds and vibrations
 * are recorded behind static calls, so they are cleared before each test for the counts to begin
 * at zero.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "PathFixture.h"
#include "flow/GameController.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/sdk/Vibration.h"
#include "player/CameraController.h"
#include "weapons/GunController.h"
#include "weapons/WeaponManager.h"

using pathtest::PathLevel;

namespace {

class Shooting : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(level.ok);
        ASSERT_NE(level.player, nullptr);
        ASSERT_NE(WeaponManager::instance.get(), nullptr);
        gun = WeaponManager::instance->controller.get();
        ASSERT_NE(gun, nullptr);
        platform::Audio::ClearPlayed();
        platform::Vibration::ClearRecord();
    }
    // Counts the nails present now, not the shots fired; the controller's shootNum is a separate
    // figure.
    int Nails() const { return static_cast<int>(platform::GameObject::FindGameObjectsWithTag("Bullet").size()); }
    glm::vec3 GunForward() const { return gun->transform().forward(); }
    // Drops the depth, as a tap needs only x and y. The point fits the camera as it stands at the
    // call, so it is worked out right before each tap.
    glm::vec2 ScreenOf(const glm::vec3& world) const {
        const glm::vec3 s = platform::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    // Loaded when the fixture is constructed, before SetUp, which therefore only has to check that
    // it worked.
    PathLevel level{"shooting.json"};
    GunController* gun = nullptr;
};

}  // namespace

TEST_F(Shooting, ATapOnAWallAimsAtThePointUnderTheFingerAndFires) {
    level.Start();
    const glm::vec3 point{1.5f, 4, 19.5f};
    level.h.Tap(ScreenOf(point));
    // Measured from the gun, not from the camera, since the two see the point from different
    // places. The dot product of unit vectors is the cosine of the angle between them, so a
    // tolerance of 1e-4 allows a little under one degree.
    const glm::vec3 expected = glm::normalize(point - gun->transform().position());
    EXPECT_NEAR(glm::dot(GunForward(), expected), 1, 1e-4f);
    EXPECT_EQ(Nails(), 1);
    EXPECT_FLOAT_EQ(level.game->shootNum, 1);
    EXPECT_FALSE(gun->canShoot);
    EXPECT_EQ(platform::Vibration::CountRecorded("Pop"), 1);
    ASSERT_EQ(platform::Audio::CountPlayed("nailgun"), 1);
    const float pitch = platform::Audio::Played().back().pitch;
    EXPECT_GE(pitch, 0.9f);
    EXPECT_LE(pitch, 1.1f);
    EXPECT_GT(CameraController::instance->screenShakeTimer, 0);
    EXPECT_LE(CameraController::instance->screenShakeTimer, 0.15f);
}

TEST_F(Shooting, TheNailLeavesFromTheMuzzleAlongItsRotation) {
    level.Start();
    level.h.Tap(ScreenOf({-1, 3, 19.5f}));
    auto nails = platform::GameObject::FindGameObjectsWithTag("Bullet");
    ASSERT_EQ(nails.size(), 1u);
    const platform::Transform& muzzle = *gun->muzzle;
    EXPECT_LT(glm::distance(nails[0]->transform().position(), muzzle.position()), 1e-4f);
    EXPECT_NEAR(glm::dot(nails[0]->transform().forward(), muzzle.forward()), 1, 1e-5f);
}

TEST_F(Shooting, ATapOnEmptySkyAimsAlongTheCameraRay) {
    level.Start();
    // No point is hit here, so the gun has to take the direction of the ray itself.
    const glm::vec2 screen{535, 700};
    const platform::Ray ray = platform::Camera::main()->ScreenPointToRay(screen);
    level.h.Tap(screen);
    EXPECT_NEAR(glm::dot(GunForward(), ray.direction), 1, 1e-4f);
    EXPECT_EQ(Nails(), 1);
}

TEST_F(Shooting, ATapDuringTheCoolDownTurnsTheGunButFiresNothing) {
    level.Start();
    level.h.Tap(ScreenOf({1, 4, 19.5f}));
    // The timer runs down between taps, so a lower value after the second tap shows that no new
    // shake began.
    const float shake = CameraController::instance->screenShakeTimer;
    level.h.Tap(ScreenOf({-2, 6, 19.5f}));
    const glm::vec3 expected = glm::normalize(glm::vec3(-2, 6, 19.5f) - gun->transform().position());
    EXPECT_NEAR(glm::dot(GunForward(), expected), 1, 1e-4f);
    EXPECT_EQ(Nails(), 1);
    EXPECT_EQ(platform::Audio::CountPlayed("nailgun"), 1);
    EXPECT_EQ(platform::Vibration::CountRecorded("Pop"), 1);
    EXPECT_LT(CameraController::instance->screenShakeTimer, shake);
    // The count rises with a tap that only turns the gun: two taps, one nail.
    EXPECT_FLOAT_EQ(level.game->shootNum, 2);
    // Ready again after the cool-down.
    level.h.StepSeconds(0.4f);
    level.h.Tap(ScreenOf({1, 4, 19.5f}));
    EXPECT_EQ(Nails(), 2);
}

TEST_F(Shooting, WithInstantFireEveryTapFires) {
    level.Start();
    level.player->instantFire = true;
    for (int i = 0; i < 3; ++i) level.h.Tap(ScreenOf({0, 4, 19.5f}));
    EXPECT_EQ(Nails(), 3);
    EXPECT_EQ(platform::Audio::CountPlayed("nailgun"), 3);
}

TEST_F(Shooting, TapsBeforeTheStartAndAfterTheEndDoNothing) {
    struct Case {
        const char* when;
        bool started;
        bool over;
    };
    const Case cases[] = {{"before the start", false, false}, {"after the end", true, true}};
    for (const Case& c : cases) {
        level.game->gameStarted = c.started;
        level.game->gameOver = c.over;
        // Compared exactly below, because an ignored tap must not turn the gun at all.
        const glm::vec3 before = GunForward();
        level.h.Tap(ScreenOf({2, 4, 19.5f}));
        EXPECT_EQ(Nails(), 0) << c.when;
        EXPECT_FLOAT_EQ(level.game->shootNum, 0) << c.when;
        EXPECT_EQ(GunForward(), before) << c.when;
        EXPECT_EQ(platform::Audio::CountPlayed("nailgun"), 0) << c.when;
    }
}

TEST_F(Shooting, DeathSinksTheCameraTipsItUpAndDropsTheGun) {
    level.Start();
    platform::Transform& cam = level.Object("Main Camera")->transform();
    cam.SetEulerAngles({20, 0, 0});
    level.player->Die();
    EXPECT_TRUE(level.player->dead);
    EXPECT_TRUE(gun->dead);
    EXPECT_FALSE(level.player->camComp->active);
    level.h.StepSeconds(0.35f);
    const float midPitch = cam.eulerAngles().x;
    // Angles read from 0 to 360, so on the way from 20 down to -50 a pitch of 10 reads 10 and one
    // of -10 reads 350. A value between 20 and 310 would mean the long way round.
    EXPECT_TRUE(midPitch < 20 || midPitch > 310) << midPitch;
    level.h.StepSeconds(0.4f);
    EXPECT_NEAR(cam.eulerAngles().x, 310, 0.01f);  // -50: looking up
    // At 0.75 s the tilt has finished but the camera is still sinking; it rests at 0.7 by 1.25 s.
    EXPECT_GT(cam.position().y, 0.7f);
    level.h.StepSeconds(0.5f);
    EXPECT_NEAR(cam.position().y, 0.7f, 1e-4f);
    // Once only: a second death starts nothing new.
    level.player->Die();
    level.h.Step(10);
    EXPECT_NEAR(cam.position().y, 0.7f, 1e-4f);
    EXPECT_NEAR(cam.eulerAngles().x, 310, 0.01f);
}
