/*
 * Checks the velocity that a blast gives to a body. One test runs a table of distances, lifts and
 * force modes over a single probe ball, resetting its place and speeds for each row; the other
 * pushes the bodies found by a sphere overlap. The velocity is read straight after the push,
 * before another step.
 */
#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

namespace {
struct BlastCase {
    const char* what;
    float closestDistance;  // from the centre to the probe's nearest point, along +x (0: centre inside)
    float upward;
    ForceMode mode;
    float expectedSpeed;
    glm::vec3 expectedDirection;
};
}  // namespace

TEST_F(PhysicsTest, AnExplosionPushFallsOffLinearlyAndIsLiftedByTheUpwardModifier) {
    Load("probe.json");
    const float strength = 10, radius = 10, step = Physics::fixedDeltaTime();
    // The lifted direction runs from a point 4 below the centre to the ball's nearest point (5, 0,
    // 0). The speed stays 5, since the distance is still taken from the real centre.
    const glm::vec3 tilted = glm::normalize(glm::vec3(5, 4, 0));
    // The expected speed is 10 * (1 - distance / 10): 10 at the centre, 5 at half the radius, 0
    // from the radius on. An impulse is divided by the mass, here 3, and a force is also
    // multiplied by the fixed step.
    const std::vector<BlastCase> cases = {
        {"at the centre, out through the middle", 0, 0, ForceMode::VelocityChange, 10, {0, 1, 0}},
        {"at the centre, lifted", 0, 4, ForceMode::VelocityChange, 10, {0, 1, 0}},
        {"half the radius", 5, 0, ForceMode::VelocityChange, 5, {1, 0, 0}},
        {"half the radius, lifted", 5, 4, ForceMode::VelocityChange, 5, tilted},
        {"at the radius", 10, 0, ForceMode::VelocityChange, 0, {0, 0, 0}},
        {"outside", 12, 4, ForceMode::VelocityChange, 0, {0, 0, 0}},
        {"as a force, half the radius", 5, 0, ForceMode::Force, 5 * step / 3, {1, 0, 0}},
        {"as an impulse, half the radius", 5, 0, ForceMode::Impulse, 5.0f / 3, {1, 0, 0}},
    };
    auto& probe = Get<Rigidbody>("Probe");
    for (const BlastCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Table distances end at the ball's surface, so its 0.5 radius is added: 5 puts its middle
        // at x = 5.5.
        glm::vec3 at = c.closestDistance > 0 ? glm::vec3(c.closestDistance + 0.5f, 0, 0) : glm::vec3(0.2f, 0, 0);
        probe.transform().SetPosition(at);
        probe.SetVelocity({0, 0, 0});
        probe.SetAngularVelocity({0, 0, 0});
        h.Step();
        // The probe (0.5 m ball) around the centre: its closest point is the centre itself.
        glm::vec3 centre = c.closestDistance > 0 ? glm::vec3(0) : at;
        probe.AddExplosionForce(strength, centre, radius, c.upward, c.mode);
        glm::vec3 v = probe.velocity();
        EXPECT_NEAR(glm::length(v), c.expectedSpeed, 1e-3f);
        // A zero velocity has no direction and cannot be normalised.
        if (c.expectedSpeed > 0) {
            EXPECT_TRUE(Near(glm::normalize(v), c.expectedDirection, 1e-3f));
        }
    }
}

TEST_F(PhysicsTest, ABlastFreesKinematicBodiesFoundByASphereOverlap) {
    Load("probe.json");
    auto& probe = Get<Rigidbody>("Probe");
    probe.SetKinematic(true);
    probe.transform().SetPosition({3.5f, 0, 0});
    h.Step();
    for (const Ref<Collider>& c : Physics::OverlapSphere({0, 0, 0}, 10, Physics::kAllLayers)) {
        Rigidbody* body = c->attachedRigidbody();
        ASSERT_NE(body, nullptr);
        // Forces do not move a kinematic body, so it must be made dynamic before the push.
        body->SetKinematic(false);
        body->AddExplosionForce(10, {0, 0, 0}, 10, 0, ForceMode::VelocityChange);
    }
    // The ball's surface is 3.5 - 0.5 = 3 from the centre, which gives 10 * (1 - 3 / 10) = 7.
    EXPECT_NEAR(probe.velocity().x, 7, 1e-3f);
    h.StepSeconds(0.5f);
    EXPECT_NEAR(probe.transform().position().x, 3.5f + 7 * 0.5f, 0.05f) << "it flies off as a dynamic body";
}
