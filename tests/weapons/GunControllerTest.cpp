/*
 * Checks a held gun's firing cycle, recoil and death by loading one small scene and stepping it
 * frame by frame. A test calls LoadGun, which sets the fire-rate level and loads the scene, then
 * fires with Shoot, lets the harness advance time and reads the gun's fields and the model's
 * transform. Cooldown and recoil advance as the harness steps, so the tests reason in frames of
 * 1/60 s. The last tests cover the gun's death, when it leaves its holder as a physics body, and
 * the weapon templates, which are instantiated beside the scene's own gun.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GameHarness.h"
#include "game/GameData.h"
#include "platform/anim/Animator.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Clocks.h"
#include "weapons/DeadGun.h"
#include "weapons/GunController.h"

using gametest::GameHarness;
using platform::GameObject;

namespace {

constexpr float kFrame = platform::testing::Harness::kFrame;

class GunTest : public ::testing::Test {
protected:
    // Googletest builds a new fixture object for each test, so the harness starts afresh, whereas
    // statics such as the fire-rate level carry over.
    GameHarness h;

    // The level is written before the scene loads, so it is in place when the gun sets itself up.
    // The load is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value. A second call loads the scene again and returns the gun found in it.
    GunController& LoadGun(int fireRateLevel = 0) {
        GameData::upgradeFireRate = fireRateLevel;
        EXPECT_TRUE(h.LoadScene(platform::testing::Harness::Fixture("weapons/gun.json").string()));
        return *GameObject::Find("Gun")->GetComponent<GunController>();
    }
    static platform::Transform& Model() { return GameObject::Find("Model")->transform(); }
    // Frames from a shot until the gun may fire again.
    int FramesUntilReady(GunController& gun) {
        int frames = 0;
        // The cap of 600 frames, 10 s, ends the loop for a gun that never recovers. The 600
        // returned is then far from the 13 to 19 frames the caller expects, so the test fails
        // instead of hanging.
        while (!gun.canShoot && frames < 600) {
            h.Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(GunTest, TheFireRateUpgradeShortensTheCooldownDownToAFloor) {
    struct Case {
        int level;
        float cooldown;
    };
    // Each level takes 0.01 s off 0.3 s: level 5 gives 0.25. Level 10 just reaches the floor of
    // 0.2, and level 25, which would give 0.05, stays there.
    for (Case c : {Case{0, 0.3f}, Case{1, 0.29f}, Case{5, 0.25f}, Case{10, 0.2f}, Case{25, 0.2f}}) {
        SCOPED_TRACE("fire-rate level " + std::to_string(c.level));
        GunController& gun = LoadGun(c.level);
        EXPECT_NEAR(gun.shootResetTime, c.cooldown, 1e-6f);
        gun.Shoot();
        EXPECT_FALSE(gun.canShoot);
        // Ready in the frame after the timer has run out, never in the frame it crosses zero.
        const int expected = static_cast<int>(std::ceil(c.cooldown / kFrame - 1e-3f)) + 1;
        // 0.3 s is 18 frames, so 19 are expected; 0.29 s is 17.4 frames, rounded up to 18, and
        // also gives 19. Taking off 1e-3 before rounding keeps a float quotient a hair above 18
        // from counting as 19.
        EXPECT_NEAR(FramesUntilReady(gun), expected, 1);
        // Exact on purpose: the timer must end at zero and not keep the small negative rest of its
        // last frame.
        EXPECT_EQ(gun.timer, 0);
    }
}

TEST_F(GunTest, TheCooldownRunsOnThePlayersClock) {
    platform::Clocks::Get().Add("Player", 0.5f);
    GunController& gun = LoadGun();
    gun.Shoot();
    // 0.45 s of real time is 0.225 s on the half-speed clock, short of 0.3. The further 0.2 s
    // below brings it to 0.325.
    h.StepSeconds(0.45f);
    EXPECT_FALSE(gun.canShoot) << "at half speed 0.3 s of cooldown take 0.6 s";
    h.StepSeconds(0.2f);
    EXPECT_TRUE(gun.canShoot);
}

TEST_F(GunTest, AShotDuringTheCooldownRestartsItInFull) {
    GunController& gun = LoadGun();
    gun.Shoot();
    // 12 frames are 0.2 s, so 0.1 s of the cooldown is still to run when the second shot falls.
    h.Step(12);
    ASSERT_FALSE(gun.canShoot);
    gun.Shoot();  // what a forced shot does
    // The timer is set back to the full time; the remaining 0.1 s is not added to it.
    EXPECT_FLOAT_EQ(gun.timer, gun.shootResetTime);
    h.StepSeconds(0.25f);
    EXPECT_FALSE(gun.canShoot) << "0.45 s after the first shot but only 0.25 s after the second";
    h.StepSeconds(0.1f);
    EXPECT_TRUE(gun.canShoot);
}

TEST_F(GunTest, EveryShotPlaysTheMuzzleFlash) {
    GunController& gun = LoadGun();
    ASSERT_FALSE(gun.psComp->isPlaying());
    gun.Shoot();
    EXPECT_TRUE(gun.psComp->isPlaying());
    EXPECT_GT(gun.psComp->particleCount(), 0);
}

TEST_F(GunTest, TheRecoilKicksBackPitchesAndSettlesAtRest) {
    GunController& gun = LoadGun();
    const glm::vec3 rest = Model().localPosition();
    const glm::quat restRotation = Model().localRotation();
    // The rest pose is taken from the model at start-up, and the recoil later returns to it.
    EXPECT_EQ(gun.gunPosition, rest);
    gun.Shoot();
    float deepest = 0, steepest = 0;
    // 20 frames are 0.33 s, long enough to see the whole 0.25 s recoil and the model at rest after
    // it.
    for (int i = 0; i < 20; ++i) {
        h.Step();
        deepest = std::min(deepest, Model().localPosition().z - rest.z);
        // Multiplying by the inverse of the rest rotation leaves just the turn away from rest,
        // whatever way the model stands.
        const float angle = glm::degrees(glm::angle(glm::inverse(restRotation) * Model().localRotation()));
        steepest = std::max(steepest, angle);
        EXPECT_NEAR(Model().localPosition().x, rest.x, 1e-5f);
        EXPECT_NEAR(Model().localPosition().y, rest.y, 1e-5f);
    }
    // The peak is sampled once a frame and may fall between two samples, hence the wide tolerance.
    EXPECT_NEAR(deepest, -GunController::kKickDistance, 0.05f);
    EXPECT_NEAR(steepest, GunController::kKickDegrees, 1.0f);
    EXPECT_EQ(gun.fireTween, nullptr) << "the four stages take 0.25 s";
    EXPECT_NEAR(glm::distance(Model().localPosition(), rest), 0, 1e-5f);
    EXPECT_NEAR(glm::angle(glm::inverse(restRotation) * Model().localRotation()), 0, 1e-4f);
}

TEST_F(GunTest, ThePitchOfTheKickLiftsTheMuzzle) {
    GunController& gun = LoadGun();
    // The model stands upside down in its rig, so a turn about its own x lifts what is drawn.
    const glm::vec3 restForward = Model().rotation() * platform::kForward;
    gun.Shoot();
    h.Step(3);
    const glm::vec3 kickedForward = Model().rotation() * platform::kForward;
    EXPECT_NEAR(restForward.y, 0, 1e-5f);
    // A height of 0.3 on a unit vector is a lift of about 17 degrees. It is positive only if the
    // kick turns the right way.
    EXPECT_GT(kickedForward.y, 0.3f);
}

TEST_F(GunTest, AShotDuringTheRecoilKicksAgainFromWhereTheModelIs) {
    GunController& gun = LoadGun();
    const glm::vec3 rest = Model().localPosition();
    const glm::vec3 kicked = rest + glm::vec3(0, 0, -GunController::kKickDistance);
    // How far one frame of a kick goes.
    gun.Shoot();
    h.Step();
    // The share of the kick's distance covered in its first frame, measured here so that the test
    // need not know the easing curve.
    const float oneFrame = (rest.z - Model().localPosition().z) / GunController::kKickDistance;
    h.Step(11);
    ASSERT_NE(gun.fireTween, nullptr) << "still settling";
    const glm::vec3 from = Model().localPosition();
    // The model must be clearly away from both the kicked pose and rest; otherwise a kick that
    // started from rest would give nearly the same position and the check below would prove
    // little.
    ASSERT_GT(from.z, kicked.z + 0.2f);
    ASSERT_LT(from.z, rest.z - 0.05f);
    gun.Shoot();
    h.Step();
    // The second kick heads for the same kicked pose, not for a point one kick further back, so
    // repeated shots cannot push the model ever deeper.
    EXPECT_NEAR(Model().localPosition().z, from.z + (kicked.z - from.z) * oneFrame, 1e-4f);
    // The turn of the kick always starts from rest.
    const glm::quat expected = platform::Nlerp(gun.gunRotation, gun.gunFiredRotation, oneFrame);
    EXPECT_NEAR(glm::angle(glm::inverse(expected) * Model().localRotation()), 0, 1e-3f);
    h.StepSeconds(0.4f);
    EXPECT_NEAR(glm::distance(Model().localPosition(), rest), 0, 1e-5f);
}

TEST_F(GunTest, AGunWithAnAnimatorFiresItsTriggerAndNeverMovesItsModel) {
    LoadGun();
    GameObject* tmpl = platform::Content::Template("weapon-rivet");
    ASSERT_NE(tmpl, nullptr);
    GameObject* rivet = platform::Instantiate(*tmpl);
    auto* gun = rivet->GetComponent<GunController>();
    ASSERT_TRUE(gun->animComp);
    // The quaternion's w comes first, so this is the identity, the value left when no pose is
    // stored.
    EXPECT_EQ(gun->gunRotation, glm::quat(1, 0, 0, 0)) << "the rest pose is never captured";
    platform::Transform& model = gun->gunObject->transform();
    const glm::vec3 rest = model.localPosition();
    const glm::quat restRotation = model.localRotation();
    gun->Shoot();
    EXPECT_EQ(gun->fireTween, nullptr);
    h.Step();
    EXPECT_TRUE(gun->animComp->IsInState("Shoot"));
    // 15 frames are 0.25 s, as long as the tweened recoil. Equality is exact because nothing may
    // write to the transform.
    for (int i = 0; i < 15; ++i) {
        h.Step();
        EXPECT_EQ(model.localPosition(), rest);
        EXPECT_EQ(model.localRotation(), restRotation);
    }
}

TEST_F(GunTest, DyingDropsTheGunOnceAndSilencesEveryLaterShot) {
    GunController& gun = LoadGun();
    GameObject& dropped = *gun.colliderObject;
    ASSERT_FALSE(dropped.activeSelf());
    gun.Die();
    EXPECT_TRUE(gun.dead);
    EXPECT_TRUE(dropped.activeSelf());
    EXPECT_FALSE(gun.hand->activeSelf());
    auto* body = gun.gameObject().GetComponent<platform::Rigidbody>();
    ASSERT_NE(body, nullptr);
    // Thrown up, sideways and backwards in the gun's own axes.
    const glm::vec3 local = glm::inverse(gun.transform().rotation()) * body->velocity();
    EXPECT_GE(local.x, -3.0f);
    EXPECT_LE(local.x, 3.0f);
    EXPECT_TRUE(std::fabs(local.y - 10) < 1e-4f || std::fabs(local.y - 11) < 1e-4f || std::fabs(local.y - 12) < 1e-4f)
        << local.y;
    EXPECT_GE(local.z, -3.0f);
    EXPECT_LE(local.z, -2.0f);
    const glm::vec3 spin = body->angularVelocity();
    for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::fabs(spin[axis]), 8.0f);
    h.Step();
    // With up to 8 on each axis the spin can be nearly 14 long, so a speed limit on the body would
    // show after a single step.
    EXPECT_NEAR(glm::length(body->angularVelocity()), glm::length(spin), 0.05f) << "the spin is not clamped";

    gun.Die();
    // A second death must neither add another body nor throw the gun again.
    EXPECT_EQ(gun.gameObject().GetComponents<platform::Rigidbody>().size(), 1u);

    const bool ready = gun.canShoot;
    const glm::vec3 pose = Model().localPosition();
    gun.Shoot();
    EXPECT_FALSE(gun.psComp->isPlaying());
    EXPECT_EQ(gun.fireTween, nullptr);
    EXPECT_EQ(gun.canShoot, ready);
    h.Step(3);
    EXPECT_EQ(Model().localPosition(), pose);
}

TEST_F(GunTest, TheDroppedGunFallsFreeOfTheRigThatHeldIt) {
    GunController& gun = LoadGun();
    GameObject* rig = GameObject::Create("Camera Rig");
    rig->transform().SetPosition({0, 2, 0});
    // False keeps the local pose, so the gun moves to the raised rig, and the start position is
    // read after that.
    gun.transform().SetParent(&rig->transform(), false);
    const glm::vec3 start = gun.transform().position();
    gun.Die();
    EXPECT_EQ(gun.transform().parent(), nullptr);
    EXPECT_NEAR(glm::distance(gun.transform().position(), start), 0, 1e-5f) << "where it was held";
    // The camera sinks and tips at death; the gun must not follow it.
    for (int i = 0; i < 30; ++i) {
        // Over 30 frames the rig moves 15 units along x, far beyond the 1.5 the throw can account
        // for, so a gun still attached would be plain to see.
        rig->transform().Translate({0.5f, -0.05f, 0});
        rig->transform().Rotate({-2, 0, 0});
        h.Step();
    }
    // Half a second of a sideways throw of at most 3 units per second, however far the rig went.
    EXPECT_LT(std::fabs(gun.transform().position().x - start.x), 1.6f);
}

TEST_F(GunTest, EveryWeaponTemplateIsAWorkingGun) {
    LoadGun();
    for (const char* key : {"default", "stapler", "rivet", "framer", "brad", "cordless", "golden"}) {
        SCOPED_TRACE(key);
        GameObject* tmpl = platform::Content::Template(std::string("weapon-") + key);
        ASSERT_NE(tmpl, nullptr);
        GameObject* copy = platform::Instantiate(*tmpl);
        auto* gun = copy->GetComponent<GunController>();
        ASSERT_NE(gun, nullptr);
        EXPECT_TRUE(gun->timeComp);
        EXPECT_TRUE(gun->muzzle);
        EXPECT_TRUE(gun->psComp);
        EXPECT_TRUE(gun->hand);
        EXPECT_TRUE(gun->gunObject);
        ASSERT_TRUE(gun->colliderObject);
        EXPECT_FALSE(gun->colliderObject->activeSelf()) << "no collider while the gun is held";
        EXPECT_NE(gun->colliderObject->GetComponent<platform::Collider>(), nullptr);
        EXPECT_TRUE(gun->colliderObject->GetComponent<DeadGun>() != nullptr);
        // The muzzle sits in front of the grip, along the aim.
        EXPECT_GT(gun->muzzle->localPosition().z, 0.2f);
        gun->Shoot();
        EXPECT_TRUE(gun->psComp->isPlaying());
        // Each copy goes before the next is made, so a template is never tested beside another's
        // copy.
        platform::DestroyImmediate(copy);
    }
}

}  // namespace
