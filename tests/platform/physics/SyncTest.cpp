/*
 * Builds small scenes of box slabs, balls and rigid bodies and checks that the physics world keeps
 * step with the transforms and components that describe it. Most tests change a transform,
 * component or setting, may run frames with h.Step or h.StepSeconds, and then look at the world
 * from outside, through a downward ray or a transform's position. Edits to a component are
 * expected to show in the very next query, while a moved transform is checked after a step. The
 * last tests cover repeatable results, installing twice, queries with no engine set up by the
 * test, and a static collider that moves every frame.
 */
#include "PhysicsFixture.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

// What a downward ray at (x, z) meets first, or "" when nothing.
std::string Below(float x, float z, float* height = nullptr) {
    RaycastHit hit;
    // The ray starts at y 50 and is 100 long, so it covers heights from 50 down to -50.
    if (!Physics::Raycast({x, 50, z}, {0, -1, 0}, 100, hit)) return "";
    // On a miss the caller's height keeps its old value, so check the name before trusting it.
    if (height) *height = hit.point.y;
    return hit.collider->gameObject().name;
}

GameObject* Slab(const std::string& name, glm::vec3 at, Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    // The place is given in world space even under a parent. The box reaches 1 to each side in x
    // and z and 0.5 up and down, so a slab at y -0.5 has its top at 0.
    g->transform().SetPosition(at);
    g->AddComponent<BoxCollider>()->SetSize({2, 1, 2});
    return g;
}

}  // namespace

TEST_F(PhysicsTest, StaticAndKinematicCollidersFollowTheirTransformsWithParentsAndScale) {
    GameObject* rig = GameObject::Create("Rig");
    GameObject* wall = Slab("Wall", {0, 0, 0}, &rig->transform());
    GameObject* lift = Slab("Lift", {5, 0, 0}, &rig->transform());
    lift->AddComponent<Rigidbody>()->SetKinematic(true);
    EXPECT_EQ(Below(0, 0), "Wall") << "a new collider is in the world at once";
    // Only the parent moves; the children's own local values stay as they were, so their colliders
    // must react to a change higher up.
    rig->transform().SetPosition({0, 0, 10});
    h.Step();
    EXPECT_EQ(Below(0, 0), "");
    EXPECT_EQ(Below(0, 10), "Wall") << "moved with its parent";
    EXPECT_EQ(Below(5, 10), "Lift");
    float top = 0;
    // The box is 1 high and centred at y 0; scaled by 4 it reaches from -2 to 2, hence the top at
    // 2 below.
    wall->transform().SetLocalScale({1, 4, 1});
    h.Step();
    EXPECT_EQ(Below(0, 10, &top), "Wall");
    EXPECT_NEAR(top, 2, 1e-3f) << "a new scale rebuilds the shape";
    // Lift sits at local x 5, so a scale of -1 on the parent puts it at world x -5.
    rig->transform().SetLocalScale({-1, 1, 1});
    h.Step();
    EXPECT_EQ(Below(-5, 10), "Lift") << "a mirrored parent mirrors the children's places";
    EXPECT_EQ(Below(5, 10), "");
}

TEST_F(PhysicsTest, CollidersEnterAndLeaveTheWorldWithTheirComponentsAndObjects) {
    GameObject* slab = Slab("Slab", {0, 0, 0});
    auto* box = slab->GetComponent<BoxCollider>();
    struct Step {
        const char* what;
        std::function<void()> change;
        // Whether a frame runs before the query. It is false for all but the last entry, which
        // proves that the other changes act without a step.
        bool stepFrame;
        std::string expected;
    };
    const std::vector<Step> steps = {
        {"disabled", [&] { box->SetEnabled(false); }, false, ""},
        {"enabled", [&] { box->SetEnabled(true); }, false, "Slab"},
        {"deactivated", [&] { slab->SetActive(false); }, false, ""},
        {"activated", [&] { slab->SetActive(true); }, false, "Slab"},
        {"made a trigger, queries hit triggers", [&] { box->SetTrigger(true); }, false, "Slab"},
        {"triggers hidden from queries", [&] { Physics::SetQueriesHitTriggers(false); }, false, ""},
        {"solid again", [&] { box->SetTrigger(false); }, false, "Slab"},
        {"destroyed: still there this frame", [&] { Destroy(slab); }, false, "Slab"},
        {"gone after the frame", [] {}, true, ""},
    };
    // The entries share one slab and run in order, each starting from the state the one before
    // left behind.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        if (s.stepFrame) h.Step();
        EXPECT_EQ(Below(0, 0), s.expected);
    }
    // Leaves the setting at true, the value QueriesFindNothingAndSettingsHaveDefaults expects to
    // find.
    Physics::SetQueriesHitTriggers(true);
}

TEST_F(PhysicsTest, ABodyAddedAtRunTimeTakesItsCollidersAlongAndFalls) {
    Slab("Floor", {0, -0.5f, 0})->transform().SetLocalScale({10, 1, 10});
    GameObject* prop = GameObject::Create("Prop");
    prop->transform().SetPosition({0, 3, 0});
    GameObject* part = GameObject::Create("Part", &prop->transform());
    // The collider sits on the child and the body comes later on the parent, so the collider has
    // to find its body up the hierarchy.
    part->AddComponent<SphereCollider>();
    h.StepSeconds(0.5f);
    EXPECT_NEAR(prop->transform().position().y, 3, 1e-5f) << "without a body it is static";
    auto* body = prop->AddComponent<Rigidbody>();
    EXPECT_TRUE(Near(body->position(), {0, 3, 0}, 1e-5f)) << "a new body reports its place at once";
    body->SetInterpolation(RigidbodyInterpolation::Interpolate);
    EXPECT_EQ(part->GetComponent<Collider>()->attachedRigidbody(), body);
    // The ball drops 2.5 units, which takes about 0.7 s at 9.81, so two seconds leave time to
    // settle.
    h.StepSeconds(2);
    EXPECT_NEAR(part->transform().position().y, 0.5f, 0.03f) << "the child's ball rests on the floor";
    // Removed at once rather than at the end of the frame, because the next lines query the result
    // without a step.
    DestroyImmediate(body);
    EXPECT_EQ(part->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    EXPECT_EQ(Below(0, 0), "Part") << "static again where it came to rest";
}

TEST_F(PhysicsTest, NestedBodiesWriteTheirPosesParentsFirst) {
    Slab("Floor", {0, -0.5f, 0})->transform().SetLocalScale({10, 1, 10});
    // A two-part chain: the child body sits under the parent body in the hierarchy.
    GameObject* hips = GameObject::Create("Hips");
    hips->transform().SetPosition({0, 2, 0});
    hips->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    hips->AddComponent<Rigidbody>();
    GameObject* leg = GameObject::Create("Leg", &hips->transform());
    // In the world the leg starts at (2, 3, 0), one unit higher than the hips. It is still falling
    // when the hips land, so a pose carried along by the parent would show.
    leg->transform().SetLocalPosition({2, 1, 0});
    leg->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    auto* legBody = leg->AddComponent<Rigidbody>();
    h.StepSeconds(2);
    EXPECT_TRUE(Near(leg->transform().position(), legBody->position(), 1e-4f)) << "not dragged by the parent's write";
    EXPECT_NEAR(leg->transform().position().y, 0.25f, 0.03f);
    EXPECT_NEAR(hips->transform().position().y, 0.25f, 0.03f);
    EXPECT_NEAR(leg->transform().position().x, 2, 0.05f) << "each fell on its own";
}

TEST_F(PhysicsTest, AMirroredConvexMeshIsMirroredForRaysAndContacts) {
    Load("shapes.json");
    // The wedge's slope faces +x; mirrored, it faces -x. A ray down at 1.5 from the origin
    // meets the slope at height 0.5 on the facing side and nothing on the other.
    float top = 0;
    EXPECT_EQ(Below(11.5f, 1, &top), "Wedge");
    EXPECT_NEAR(top, 0.5f, 0.02f);
    EXPECT_EQ(Below(-11.5f, 1, &top), "Mirrored Wedge");
    EXPECT_NEAR(top, 0.5f, 0.02f);
    // With 11.5 lying 1.5 from the wedge's origin, 8.5 is the same distance on its other side.
    // Rays at both signs of x tell a mirrored shape from one that was only moved.
    EXPECT_EQ(Below(8.5f, 1), "");
    EXPECT_EQ(Below(-8.5f, 1), "");
}

TEST_F(PhysicsTest, TheSameSceneRunTwiceEndsInTheSamePoses) {
    auto run = [&] {
        Load("drop.json");
        Get<Rigidbody>("Crate").SetAngularVelocity({1, 2, 3});
        Get<Rigidbody>("Lift Crate").SetVelocity({0.5f, 0, -0.3f});
        h.StepSeconds(2);
        std::vector<float> poses;
        for (const char* name : {"Crate", "Lift Crate"}) {
            const Transform& t = Obj(name).transform();
            for (float v : {t.position().x, t.position().y, t.position().z, t.rotation().x, t.rotation().y,
                            t.rotation().z, t.rotation().w})
                poses.push_back(v);
        }
        return poses;
    };
    std::vector<float> first = run();
    // Seven floats for each of two bodies are compared exactly, without a tolerance, so the
    // smallest drift between the runs fails.
    EXPECT_EQ(run(), first);
}

TEST_F(PhysicsTest, InstallingTwiceAddsOneWorldAndAFreshEngineGetsItsOwn) {
    // The other tests use the fixture's physics without installing it, so this is the second
    // install on the same engine.
    InstallPhysics(h.engine());
    Slab("Slab", {0, 0, 0});
    EXPECT_EQ(Below(0, 0), "Slab");
    h.Step();
    auto hits = Physics::RaycastAll({0, 50, 0}, {0, -1, 0}, 100);
    EXPECT_EQ(hits.size(), 1u) << "one world, one slab";
}

// A plain TEST, so no fixture sets up an engine first.
TEST(PhysicsWithoutEngine, QueriesFindNothingAndSettingsHaveDefaults) {
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}).empty());
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 10).empty());
    EXPECT_TRUE(Physics::queriesHitTriggers());
    EXPECT_EQ(Physics::gravity().y, -9.81f);
}

TEST_F(PhysicsTest, AStaticColliderMovedEveryFrameWakesAndPushesWhatItMeetsButNotStaticTriggers) {
    GameObject* floor = Slab("Floor", {0, -0.5f, 0});
    floor->transform().SetLocalScale({20, 1, 20});
    GameObject* crate = Slab("Crate", {4, 0.5f, 0});
    crate->transform().SetLocalScale({0.5f, 1, 0.5f});
    crate->AddComponent<Rigidbody>();
    crate->AddComponent<ContactRecorder>();
    GameObject* zone = Slab("Zone", {2, 0.5f, 0});
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    zone->AddComponent<ContactRecorder>();
    // At y 0.6 the walker's underside is 0.1 above the floor, so it never rubs on it.
    GameObject* walker = Slab("Walker", {-4, 0.6f, 0});
    walker->AddComponent<ContactRecorder>();
    // At 3 units a second the walker's front is at x 1.5 after the first 1.5 s, still 2 short of
    // the crate's near face at 3.5. On the way it passes through the zone, which spans x 1 to 3.
    walker->AddComponent<Mover>()->velocity = {3, 0, 0};
    // The crate settles and falls asleep before the walker reaches it.
    h.StepSeconds(1.5f);
    const float restingAt = crate->transform().position().x;
    h.StepSeconds(2.5f);
    EXPECT_GT(crate->transform().position().x, restingAt + 0.5f) << "pushed along, asleep or not";
    EXPECT_EQ(Below(walker->transform().position().x, 0), "Walker") << "queries see it where it is";
    EXPECT_EQ(Count("Zone entered Walker") + Count("Walker entered Zone"), 0)
        << "a static collider, moved or not, does not set off a static trigger";
    EXPECT_GE(Count("Crate hit Walker"), 1);
}
