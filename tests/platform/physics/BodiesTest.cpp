/*
 * Drives rigid bodies through whole scenes and checks how they sleep, freeze, collide and keep
 * time. Each test loads a scene or builds an object, changes a body through its setters, lets the
 * harness run steps or frames, and then reads back positions, velocities and recorded contacts.
 * Setters act between steps, so the order of setter, step and reading is what the tests are about.
 * The last two leave the harness's stepping aside and pass frame times to the engine, to show how
 * frames turn into fixed steps.
 */
#include "PhysicsFixture.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

TEST_F(PhysicsTest, ABodyAsleepMovesWhenCodeSetsItsVelocityOrPlace) {
    Load("drop.json");
    auto& crate = Get<Rigidbody>("Crate");
    h.StepSeconds(4);
    ASSERT_TRUE(crate.IsSleeping()) << "at rest it falls asleep";
    crate.SetVelocity({0, 5, 0});
    h.StepSeconds(0.2f);
    EXPECT_GT(Obj("Crate").transform().position().y, 1) << "woken by the new velocity";
    h.StepSeconds(4);
    ASSERT_TRUE(crate.IsSleeping());
    // Moves the object through its transform, not through the body, so the simulation has to
    // notice the change by itself and wake the crate.
    Obj("Crate").transform().SetPosition({1, 3, 1});
    h.StepSeconds(0.3f);
    EXPECT_LT(Obj("Crate").transform().position().y, 3) << "woken by being moved";
    EXPECT_NEAR(Obj("Crate").transform().position().x, 1, 1e-3f);
}

TEST_F(PhysicsTest, KinematicFreezesABodyAndReleasingItStartsItFromRest) {
    Load("drop.json");
    auto& crate = Get<Rigidbody>("Crate");
    GameObject& obj = Obj("Crate");
    h.StepSeconds(0.3f);
    crate.SetKinematic(true);
    // Taken while the crate is in mid-fall, so any motion it still had would show as a change of
    // height.
    float y = obj.transform().position().y;
    h.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(obj.transform().position().y, y) << "frozen in the air";
    crate.AddForce({0, 100, 0}, ForceMode::VelocityChange);
    h.Step();
    EXPECT_FLOAT_EQ(obj.transform().position().y, y) << "nothing pushes a kinematic body";
    crate.SetKinematic(false);
    EXPECT_TRUE(Near(crate.velocity(), {0, 0, 0}, 0)) << "released from rest";
    h.Step();
    EXPECT_LT(obj.transform().position().y, y);
    // One step from rest falls about 9.81 / 3600 = 0.003, well within 0.01. Keeping the speed of
    // the earlier 0.3 s fall, about 2.9, would cover some 0.05 in that step.
    EXPECT_GT(obj.transform().position().y, y - 0.01f);
    crate.AddForce({3, 0, 0}, ForceMode::VelocityChange);
    crate.AddTorque({0, 2, 0}, ForceMode::VelocityChange);
    // Read without a step in between: a velocity change counts at once and is not divided by the
    // mass.
    EXPECT_NEAR(crate.velocity().x, 3, 1e-5f);
    EXPECT_NEAR(crate.angularVelocity().y, 2, 1e-5f);
}

TEST_F(PhysicsTest, ABodyWithoutCollisionDetectionFallsThroughButIsStillFound) {
    Load("drop.json");
    Get<Rigidbody>("Crate").SetDetectCollisions(false);
    h.StepSeconds(1);
    EXPECT_LT(Obj("Crate").transform().position().y, -1);
    EXPECT_EQ(Count("Crate hit Floor"), 0);
    RaycastHit hit;
    // Starts 5 below the crate and looks up, so the crate comes before the floor it fell through.
    // Queries must find a body even when its contacts are off.
    ASSERT_TRUE(Physics::Raycast(Obj("Crate").transform().position() - glm::vec3(0, 5, 0), {0, 1, 0}, 10, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Crate");
}

TEST_F(PhysicsTest, ABouncingNailBecomesASolidFallingBody) {
    Load("drop.json");
    // A flying nail: kinematic, a trigger, no gravity; it bounces off and falls onto the floor.
    GameObject* nail = GameObject::Create("Nail");
    nail->transform().SetPosition({0, 3, 2});
    auto* capsule = nail->AddComponent<CapsuleCollider>();
    capsule->SetTrigger(true);
    capsule->SetDirection(2);
    capsule->SetRadius(0.1f);
    capsule->SetHeight(1);
    auto* body = nail->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);
    nail->AddComponent<ContactRecorder>();
    // The nail spends one step as a kinematic trigger, so the calls below change a body already in
    // the simulation rather than set up a new one.
    h.Step();
    body->SetKinematic(false);
    capsule->SetTrigger(false);
    body->SetUseGravity(true);
    body->SetMass(1);
    body->SetVelocity({0, 2, -4});
    body->AddTorque({-20, 0, 0}, ForceMode::VelocityChange);
    // The full 20 can be read back until the next step, which is what applies the limit of 7.
    EXPECT_NEAR(body->angularVelocity().x, -20, 1e-4f);
    h.Step();
    EXPECT_LE(glm::length(body->angularVelocity()), 7.0f + 1e-3f) << "spins are clamped to 7 rad/s";
    h.StepSeconds(2);
    EXPECT_EQ(Count("Nail hit Floor"), 1);
    EXPECT_NEAR(nail->transform().position().y, 0.1f, 0.05f) << "lying on the floor";
}

TEST_F(PhysicsTest, TheFixedStepRunsFromAnAccumulatorWithACapPerFrame) {
    Load("probe.json");
    auto& probe = Get<Rigidbody>("Probe");
    probe.SetUseGravity(true);
    const float g = 9.81f, step = Physics::fixedDeltaTime();
    struct Case {
        const char* what;
        float frame;
        int frames;
        int expectedSteps;
    };
    // The cases share one accumulator, so their order counts. Six frames of 1/120 s make three
    // steps and leave nothing over. The stall of 0.3 s would be 18 steps at 60 a second, and the
    // case after it proves that the steps above the cap are not made up later.
    const std::vector<Case> cases = {
        {"one step a frame at 60 fps", 1.0f / 60, 6, 6},
        {"every other frame at 120 fps", 1.0f / 120, 6, 3},
        {"a stall is cut to the cap", 0.3f, 1, Physics::maxStepsPerFrame()},
        {"and its excess is dropped", 1.0f / 60, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from zero, the falling speed counts the steps: each adds g * step, so six steps
        // give 9.81 * 6 / 60 = 0.981.
        probe.SetVelocity({0, 0, 0});
        for (int i = 0; i < c.frames; ++i) h.engine().RunFrame(c.frame);
        EXPECT_NEAR(-probe.velocity().y, g * step * c.expectedSteps, 1e-3f);
    }
}

TEST_F(PhysicsTest, AnInterpolatedBodyMovesEveryFrameWhenFramesOutrunSteps) {
    Load("probe.json");
    auto& probe = Get<Rigidbody>("Probe");
    probe.SetUseGravity(false);
    GameObject& obj = Obj("Probe");
    for (bool interpolate : {false, true}) {
        SCOPED_TRACE(interpolate ? "interpolated" : "plain");
        probe.SetInterpolation(interpolate ? RigidbodyInterpolation::Interpolate : RigidbodyInterpolation::None);
        probe.SetVelocity({6, 0, 0});
        h.engine().RunFrame(1.0f / 60);
        int still = 0;
        for (int i = 0; i < 8; ++i) {
            float x = obj.transform().position().x;
            h.engine().RunFrame(1.0f / 120);
            if (obj.transform().position().x == x) ++still;
        }
        // Eight frames of 1/120 s hold four steps. A plain body moves only on those, so it stands
        // still in the other four frames, while an interpolated one moves in all eight.
        EXPECT_EQ(still, interpolate ? 0 : 4);
        EXPECT_LE(obj.transform().position().x, probe.position().x) << "never ahead of the simulation";
    }
}
