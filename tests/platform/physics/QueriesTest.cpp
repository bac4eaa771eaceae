/*
 * Checks ray and sphere queries against one scene with boxes in a row along z. The first test
 * casts rays from a table, the second casts ahead of a moving kinematic nail frame by frame, and
 * the third overlaps spheres. Hits are turned into object names and compared as ordered lists, so
 * a wrong order fails just like a wrong set.
 */
#include <glm/glm.hpp>

#include "PhysicsFixture.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

namespace {

std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    // The placeholder keeps the list as long as the hits, so the names still line up with the
    // distances.
    for (const RaycastHit& h : hits) out.push_back(h.collider ? h.collider->gameObject().name : "?");
    return out;
}

// The names and distances run in parallel, nearest hit first; both are empty where the ray must
// miss.
struct RayCase {
    const char* what;
    glm::vec3 origin;
    glm::vec3 direction;
    float length;
    int mask;
    bool hitTriggers;
    std::vector<std::string> expected;
    std::vector<float> distances;
};

}  // namespace

TEST_F(PhysicsTest, AllHitsRaysAreSortedByDistanceAndFilteredByLayerAndTriggerSetting) {
    Load("three_boxes.json");
    const int def = Physics::DefaultRaycastLayers();
    const float inf = std::numeric_limits<float>::infinity();
    // The distances give the layout: from z = -5, 14 puts the near face of Box A at 9, and from z
    // = 60 backwards, 49 puts its far face at 11. Box B likewise spans 19 to 21, so the ray that
    // starts at z = 20 begins inside it and must not report it.
    const std::vector<RayCase> cases = {
        {"forward through all",
         {0.5f, 0, -5},
         {0, 0, 1},
         inf,
         def,
         true,
         {"Box A", "Box B", "Box C", "Sensor"},
         {14, 24, 34, 54}},
        {"all layers see the ignored one",
         {0.5f, 0, -5},
         {0, 0, 2},
         100,
         Physics::kAllLayers,
         true,
         {"Box A", "Box B", "Box C", "Hidden", "Sensor"},
         {14, 24, 34, 44, 54}},
        {"triggers switched off", {0.5f, 0, -5}, {0, 0, 1}, 100, def, false, {"Box A", "Box B", "Box C"}, {14, 24, 34}},
        {"backwards",
         {0.5f, 0, 60},
         {0, 0, -1},
         100,
         def,
         true,
         {"Sensor", "Box C", "Box B", "Box A"},
         {9, 29, 39, 49}},
        {"from inside a box", {0.5f, 0, 20}, {0, 0, 1}, 100, def, true, {"Box C", "Sensor"}, {9, 29}},
        {"too short for the second", {0.5f, 0, 0}, {0, 0, 1}, 15, def, true, {"Box A"}, {9}},
        {"beside everything", {5, 0, -5}, {0, 0, 1}, inf, def, true, {}, {}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        Physics::SetQueriesHitTriggers(c.hitTriggers);
        auto hits = Physics::RaycastAll(c.origin, c.direction, c.length, c.mask);
        EXPECT_EQ(Names(hits), c.expected);
        // The second bound keeps surplus hits from reading past the table; the name check has
        // already failed by then.
        for (size_t i = 0; i < hits.size() && i < c.distances.size(); ++i) {
            EXPECT_NEAR(hits[i].distance, c.distances[i], 1e-3f);
            // Distances are in world units, not multiples of the direction: the row with a
            // direction of length 2 expects the same ones as the row with length 1.
            EXPECT_TRUE(Near(hits[i].point, c.origin + glm::normalize(c.direction) * c.distances[i], 1e-3f));
            EXPECT_TRUE(Near(hits[i].normal, -glm::normalize(c.direction), 1e-4f));
        }
        RaycastHit first;
        bool any = Physics::Raycast(c.origin, c.direction, c.length, first, c.mask);
        // A wrong answer ends the test here, since the first hit's collider is used below.
        ASSERT_EQ(any, !c.expected.empty());
        if (any) {
            EXPECT_EQ(first.collider->gameObject().name, c.expected.front());
        }
    }
    // One row turns this off, so it is put back on after the table.
    Physics::SetQueriesHitTriggers(true);
}

TEST_F(PhysicsTest, AKinematicNailSweptByAllHitsCastsMeetsTheBoxesInOrder) {
    Load("three_boxes.json");
    GameObject& nail = Obj("Nail");
    auto& body = Get<Rigidbody>("Nail");
    const float speed = 30;
    // A box lies within reach of several casts in a row; only its first sighting is kept, which
    // gives the order of meeting.
    std::vector<std::string> firstSeen;
    std::vector<RaycastHit> hits;
    for (int frame = 0; frame < 120; ++frame) {
        glm::vec3 pos = nail.transform().position();
        // The ray reaches 0.75 further than the nail moves in the frame, so one cast overlaps the
        // next and leaves no gap.
        float d = speed * platform::testing::Harness::kFrame;
        // The nail's own trigger capsule holds the ray's origin, so it never sees itself.
        Physics::RaycastAll(pos, nail.transform().forward(), d + 0.75f, hits);
        // Starting at 1 compares neighbours and does nothing for an empty list or a single hit.
        for (size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
        for (const std::string& n : Names(hits))
            if (std::find(firstSeen.begin(), firstSeen.end(), n) == firstSeen.end()) firstSeen.push_back(n);
        // Moved only after the cast, so the stretch ahead is tested before the nail enters it.
        nail.transform().SetPosition(pos + nail.transform().forward() * d);
        h.Step();
        EXPECT_TRUE(Near(body.position(), nail.transform().position(), 1e-4f)) << "the body follows its transform";
    }
    EXPECT_EQ(firstSeen, (std::vector<std::string>{"Box A", "Box B", "Box C", "Sensor"}));
}

TEST_F(PhysicsTest, SphereOverlapFindsTouchingCollidersNearestFirst) {
    Load("three_boxes.json");
    struct Case {
        const char* what;
        glm::vec3 centre;
        float radius;
        int mask;
        std::vector<std::string> expected;
    };
    // The near face of Box A is at z = 9: from 7.5 a radius of 1.5 just reaches it, while 1.45
    // ends at 8.95. From 12 a radius of 8 reaches 20, past the face of Box B at 19.
    const std::vector<Case> cases = {
        {"nothing near", {0, 10, 0}, 1, Physics::kAllLayers, {}},
        {"just reaching the face", {0, 0, 7.5f}, 1.5f, Physics::kAllLayers, {"Box A"}},
        {"just short of the face", {0, 0, 7.5f}, 1.45f, Physics::kAllLayers, {}},
        {"inside one, reaching the next", {0, 0, 12}, 8, Physics::kAllLayers, {"Box A", "Box B"}},
        {"the ignored layer on all layers", {0, 0, 35}, 5, Physics::kAllLayers, {"Box C", "Hidden"}},
        {"the ignored layer by default", {0, 0, 35}, 5, Physics::DefaultRaycastLayers(), {"Box C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> names;
        for (const Ref<Collider>& col : Physics::OverlapSphere(c.centre, c.radius, c.mask))
            names.push_back(col->gameObject().name);
        // Comparing the vectors also checks the order, nearest first.
        EXPECT_EQ(names, c.expected);
    }
}
