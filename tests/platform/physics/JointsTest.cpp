/*
 * Checks that joints hold, break and limit as they should. The fixed joint tests hang a cargo on a
 * nail and judge the joint by where the cargo ends up after the nail rests, is moved or is
 * destroyed. The character joint test builds its own anchor and limb in code and follows the
 * limb's angle at every step.
 */
#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

namespace {
struct JointCase {
    const char* what;
    float breakForce;
    float speedAfterJerk;  // the nail jumps to this speed (m/s) after one second at rest; 0: it stays
    bool unbreakableBeforeJerk;
    bool expectBroken;
};
}  // namespace

TEST_F(PhysicsTest, AFixedJointCarriesItsBodyAndBreaksOnlyAboveItsThreshold) {
    const std::vector<JointCase> cases = {
        {"holds its weight", 50, 0, false, false},
        {"too weak for the weight", 5, 0, false, true},
        {"torn off by a jerk", 50, 60, false, true},
        {"2,000,000 carries at flight speed", 2000000, 60, false, false},
        {"made unbreakable before the jerk", 50, 60, true, false},
    };
    for (const JointCase& c : cases) {
        SCOPED_TRACE(c.what);
        ContactLog().clear();
        Load("carried.json");
        GameObject& nail = Obj("Nail");
        GameObject& cargo = Obj("Cargo");
        // Held as a Ref because breaking removes the component: the Ref then reads as null, which
        // is how the break is noticed below.
        Ref<FixedJoint> joint(cargo.GetComponent<FixedJoint>());
        ASSERT_TRUE(joint);
        EXPECT_FALSE(joint->enablePreprocessing());
        joint->SetBreakForce(c.breakForce);
        // Taken before the first step, so it is the scene's own layout and any later sag counts as
        // an error.
        const glm::vec3 offset = cargo.transform().position() - nail.transform().position();
        h.StepSeconds(1);
        // Raised only after the second at rest, so the threshold of 50 has already carried the
        // weight and only the jerk is left to survive.
        if (c.unbreakableBeforeJerk) joint->SetBreakForce(Joint::kUnbreakable);
        // Rows with speed 0 skip this loop. In the others the nail's transform is moved directly,
        // so it goes from rest to full speed within one frame.
        for (int i = 0; i < 30 && c.speedAfterJerk > 0; ++i) {
            nail.transform().Translate({0, 0, c.speedAfterJerk * platform::testing::Harness::kFrame});
            h.Step();
        }
        h.Step();
        EXPECT_EQ(!joint, c.expectBroken) << "a broken joint removes its component";
        if (c.expectBroken) {
            EXPECT_LT(cargo.transform().position().y, 4) << "a loose cargo falls";
            continue;
        }
        // Held: it keeps its place beside the nail, at most one step behind a moving one.
        float lag = c.speedAfterJerk * platform::testing::Harness::kFrame + 0.05f;
        // At speed 0 the allowance is just the 5 cm; a moving nail adds the distance it covers in
        // one frame.
        EXPECT_LT(glm::length(cargo.transform().position() - (nail.transform().position() + offset)), lag);
    }
}

TEST_F(PhysicsTest, AJointToABodyThatIsDestroyedHoldsNothing) {
    Load("carried.json");
    h.StepSeconds(0.5f);
    EXPECT_NEAR(Obj("Cargo").transform().position().y, 5, 0.05f);
    Destroy(&Obj("Nail"));
    h.StepSeconds(1);
    // A free fall of one second covers about 4.9 m, so from a height of 5 an unheld cargo ends
    // well below 2.
    EXPECT_LT(Obj("Cargo").transform().position().y, 2);
}

TEST_F(PhysicsTest, ACharacterJointKeepsALimbWithinItsSwingCone) {
    // A limb hanging from a fixed anchor, swung hard enough to go far beyond its 30 degree cone.
    GameObject* anchor = GameObject::Create("Anchor");
    anchor->transform().SetPosition({0, 10, 0});
    anchor->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* limb = GameObject::Create("Limb");
    limb->transform().SetPosition({0, 9, 0});  // the limb reaches up to the anchor
    auto* bone = limb->AddComponent<CapsuleCollider>();
    bone->SetRadius(0.1f);
    bone->SetHeight(1);
    bone->SetCenter({0, 0.5f, 0});
    auto* body = limb->AddComponent<Rigidbody>();
    auto* joint = limb->AddComponent<CharacterJoint>();
    // This is in the limb's own space: its origin at y = 9 plus 1 meets the anchor at y = 10, so
    // the joint starts with no gap to close.
    joint->anchor = {0, 1, 0};
    joint->axis = {0, -1, 0};
    joint->swingAxis = {1, 0, 0};
    joint->swing1Limit = 30;
    joint->swing2Limit = 30;
    joint->SetConnectedBody(Ref<Rigidbody>(anchor->GetComponent<Rigidbody>()));
    body->SetMaxAngularVelocity(50);
    body->SetVelocity({4, 0, 0});
    float widest = 0;
    for (int i = 0; i < 180; ++i) {
        h.Step();
        glm::vec3 arm = limb->transform().position() - glm::vec3(0, 10, 0);
        EXPECT_NEAR(glm::length(arm), 1, 0.08f) << "the anchor holds";
        // The arm runs from the anchor to the limb's origin, so -arm.y / length is the cosine of
        // the angle from straight down: (0, -1, 0) gives 0 degrees. Rounding can push that ratio
        // just past 1, where acos gives NaN, hence the clamp.
        widest = std::max(widest, glm::degrees(std::acos(std::clamp(-arm.y / glm::length(arm), -1.0f, 1.0f))));
    }
    // The lower bound keeps the test from passing with a limb that barely moves; the upper one
    // allows 6 degrees of overshoot past the 30 degree limit.
    EXPECT_GT(widest, 20) << "it swung";
    EXPECT_LT(widest, 36) << "but no further than its cone";
}
