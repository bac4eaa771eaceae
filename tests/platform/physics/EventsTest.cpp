/*
 * Checks how contacts and triggers are reported to both objects of a pair, and how a pair falls
 * silent once it is ignored or one of its objects is gone. Each test loads a fixture scene, lets
 * the harness step the physics, then reads the shared contact log through Count and the last
 * collision kept by a ContactRecorder. The log is emptied in the fixture's set-up, so counts
 * belong to one test, but within it they add up over all steps.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

TEST_F(PhysicsTest, ContactBeginsOncePerPairForStaticAndKinematicGround) {
    Load("drop.json");
    h.StepSeconds(3);
    struct Case {
        const char* crate;
        const char* ground;
    };
    for (const Case& c : {Case{"Crate", "Floor"}, Case{"Lift Crate", "Lift"}}) {
        SCOPED_TRACE(c.crate);
        // Count compares whole log entries, so 1 stands for the full three seconds, including the
        // time the crate lies at rest on the ground.
        EXPECT_EQ(Count(std::string(c.crate) + " hit " + c.ground), 1);
        EXPECT_EQ(Count(std::string(c.ground) + " hit " + c.crate), 1);
        const Collision& seen = Get<ContactRecorder>(c.crate).last;
        EXPECT_EQ(seen.gameObject.get(), &Obj(c.ground));
        EXPECT_EQ(seen.thisCollider->gameObject().name, c.crate);
        // The front() calls below need at least one contact, so an empty list ends the test here.
        ASSERT_FALSE(seen.contacts.empty());
        // Dropped from 1.5 m above the ground: it hits at about sqrt(2 g h).
        EXPECT_NEAR(seen.impactVelocity.y, -std::sqrt(2 * 9.81f * 1.5f), 0.3f);
        // sqrt(2 * 9.81 * 1.5) is about 5.42 m/s. A length has no sign, while the impact velocity
        // above is negative because it points down.
        EXPECT_NEAR(glm::length(seen.relativeVelocity), std::sqrt(2 * 9.81f * 1.5f), 0.3f);
        for (const ContactPoint& p : seen.contacts) {
            EXPECT_TRUE(Near(p.normal, {0, 1, 0}, 1e-3f)) << "from the ground towards the crate";
            EXPECT_NEAR(p.point.y, 0, 0.05f);
        }
        // Both sides hear of the same contact with opposite normals, +1 in y for the crate and -1
        // for the ground. The comparison is exact, with no tolerance.
        EXPECT_EQ(Get<ContactRecorder>(c.ground).last.contacts.front().normal.y, -seen.contacts.front().normal.y);
        EXPECT_NEAR(Obj(c.crate).transform().position().y, 0.5f, 0.02f) << "at rest on top";
    }
    // The rigidbody in a collision is the other side's: the floor sees the crate's body, the crate
    // sees none.
    EXPECT_FALSE(Get<ContactRecorder>("Floor").last.rigidbody.get() == nullptr);
    EXPECT_TRUE(Get<ContactRecorder>("Crate").last.rigidbody.get() == nullptr) << "the floor has no body";
    EXPECT_EQ(Get<ContactRecorder>("Lift Crate").last.rigidbody.get(), &Get<Rigidbody>("Lift"));
    // Two pairs with two sides each make 4 entries.
    EXPECT_EQ(ContactLog().size(), 4u) << "a kinematic and a static collider never touch";
}

TEST_F(PhysicsTest, TriggersReportEachEntryOnceToBothSides) {
    Load("triggers.json");
    GameObject& stone = Obj("Stone");
    h.StepSeconds(2);
    EXPECT_EQ(Count("Zone entered Stone"), 1);
    EXPECT_EQ(Count("Stone entered Zone"), 1);
    EXPECT_LT(stone.transform().position().y, -2) << "a trigger stops nothing";
    // Back above the zone, at rest: it falls through again and enters again.
    stone.transform().SetPosition({0, 4, 0});
    Get<Rigidbody>("Stone").SetVelocity({0, 0, 0});
    h.StepSeconds(2);
    // The log is not cleared between the two falls, so 2 means one entry for each pass.
    EXPECT_EQ(Count("Zone entered Stone"), 2);
    EXPECT_EQ(Count("Stone entered Zone"), 2);
    // A kinematic player walked into the static finish line on the way.
    EXPECT_EQ(Count("Finish entered Player"), 1);
    EXPECT_EQ(Count("Player entered Finish"), 1);
    EXPECT_EQ(Get<ContactRecorder>("Player").collisions, 0);
}

TEST_F(PhysicsTest, IgnoringCollisionsAfterAFirstContactLetsTheBodyFallThrough) {
    Load("dropped_gun.json");
    h.StepSeconds(0.5f);
    EXPECT_EQ(Count("Gun Collider hit Floor"), 1) << "the collider's object hears its body's contacts";
    // The test has not called IgnoreCollision yet, so the pair was switched off while the scene
    // ran.
    EXPECT_TRUE(Physics::GetIgnoreCollision(Get<Collider>("Gun Collider"), Get<Collider>("Floor")));
    h.StepSeconds(1.5f);
    EXPECT_LT(Obj("Gun").transform().position().y, -2) << "it passes through the floor after the first contact";
    EXPECT_EQ(Count("Gun Collider hit Floor"), 1);
    // Undone, the floor catches the next one.
    Physics::IgnoreCollision(Get<Collider>("Gun Collider"), Get<Collider>("Floor"), false);
    EXPECT_FALSE(Physics::GetIgnoreCollision(Get<Collider>("Gun Collider"), Get<Collider>("Floor")));
}

TEST_F(PhysicsTest, AContactWhoseObjectAnEarlierHandlerDestroyedIsNotDelivered) {
    Load("drop.json");
    // Both crates land in the same step; whichever hears of it first destroys the other at once.
    Ref<GameObject> crate(&Obj("Crate")), liftCrate(&Obj("Lift Crate"));
    // The Ref is captured by value and reads as null once its object is gone, so a handler that
    // finds the other crate already dead does nothing.
    auto destroyOther = [&](Ref<GameObject> other) {
        return [other](const Collision&) {
            if (GameObject* g = other.get()) DestroyImmediate(g);
        };
    };
    Obj("Crate").AddComponent<CollisionHook>()->fn = destroyOther(liftCrate);
    Obj("Lift Crate").AddComponent<CollisionHook>()->fn = destroyOther(crate);
    h.StepSeconds(2);
    // Comparing the two as bools is an exclusive or: it fails both when neither hook ran and when
    // each crate destroyed the other.
    EXPECT_NE(static_cast<bool>(crate), static_cast<bool>(liftCrate)) << "exactly one crate is left";
    const int crateEvents = Count("Crate hit Floor") + Count("Floor hit Crate");
    const int liftEvents = Count("Lift Crate hit Lift") + Count("Lift hit Lift Crate");
    // The sum covers both sides of a contact, so the destroyed crate must have left no entry at
    // all, while the survivor must have at least one.
    EXPECT_EQ(crateEvents == 0, !crate);
    EXPECT_EQ(liftEvents == 0, !liftCrate);
}
