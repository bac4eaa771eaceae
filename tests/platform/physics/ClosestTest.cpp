/*
 * Checks closest points and rays against collider shapes whose true surface can be worked out by
 * hand. One table covers the shapes of a loaded scene, including turned, stretched and mirrored
 * ones. The two mesh tests install a shape source, a function that turns an asset into vertices
 * and indices, before they hand a collider its mesh. That source is shared by all mesh colliders,
 * so each of these tests clears it at its end.
 */
#include "PhysicsFixture.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"

using namespace platform;

TEST_F(PhysicsTest, ClosestPointsLieOnTheTrueSurfaceOfBoxesMeshesAndRoundShapes) {
    Load("shapes.json");
    struct Case {
        const char* object;
        glm::vec3 point;
        // A point inside a shape is its own closest point, as in the second half of each wedge's
        // cases. From (13, 1, 1) the slope x + y = 2 of the wedge is met exactly at its foot, (12,
        // 0, 1). The pill ends at its core plus its radius, 1 + 0.5 = 1.5.
        glm::vec3 expected;
    };
    // Box: turned 90 degrees about y and stretched on its own x, so it spans x -2..2, y 0..2,
    // z -1..1. Wedge: x + y <= 2 above the floor, z 0..2, at x = 10; the mirrored one at x = -10
    // runs the other way. Pill: along x, core -1..1. Ball: radius 0.5 on a scale of (-2, 1, 1).
    const std::vector<Case> cases = {
        {"Box", {5, 1, 0}, {2, 1, 0}},
        {"Box", {0, 5, 0}, {0, 2, 0}},
        {"Box", {0, 1, 3}, {0, 1, 1}},
        {"Box", {5, 5, 5}, {2, 2, 1}},
        {"Box", {0.5f, 1, 0.5f}, {0.5f, 1, 0.5f}},
        {"Wedge", {13, 1, 1}, {12, 0, 1}},
        {"Wedge", {12, 2, 1}, {11, 1, 1}},
        {"Wedge", {9, 1, 1}, {10, 1, 1}},
        {"Wedge", {10.5f, 0.5f, 1}, {10.5f, 0.5f, 1}},
        {"Mirrored Wedge", {-12, 2, 1}, {-11, 1, 1}},
        {"Mirrored Wedge", {-8.5f, 0.2f, 1}, {-10, 0.2f, 1}},
        {"Mirrored Wedge", {-10.5f, 0.5f, 1}, {-10.5f, 0.5f, 1}},
        {"Pill", {5, 0, 20}, {1.5f, 0, 20}},
        {"Pill", {0, 3, 20}, {0, 0.5f, 20}},
        {"Ball", {0, 0, 35}, {0, 0, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " from (" + std::to_string(c.point.x) + ", " + std::to_string(c.point.y) +
                     ", " + std::to_string(c.point.z) + ")");
        EXPECT_TRUE(Near(Get<Collider>(c.object).ClosestPoint(c.point), c.expected, 1e-4f));
        // The collider's method and the static query must agree.
        EXPECT_TRUE(Near(Physics::ClosestPoint(c.point, Get<Collider>(c.object)), c.expected, 1e-4f));
    }
}

TEST_F(PhysicsTest, AMeshColliderReadsItsMeshThroughTheInstalledSource) {
    struct PointsAsset : Asset {
        std::vector<glm::vec3> points;
    };
    PointsAsset mesh;
    // The three low bits of i choose the signs of x, y and z, which gives the eight corners of a
    // cube from -1 to 1. For i = 5 the corner is (1, -1, 1).
    for (int i = 0; i < 8; ++i) mesh.points.push_back({i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1});
    MeshCollider::SetShapeSource([](const Asset& a, MeshShapeData& out) {
        auto* p = dynamic_cast<const PointsAsset*>(&a);
        // Returning false tells the collider that this source has no shape for the asset.
        if (!p) return false;
        out.vertices = p->points;
        return true;
    });
    GameObject* g = GameObject::Create("Cube");
    auto* collider = g->AddComponent<MeshCollider>();
    EXPECT_TRUE(Near(collider->ClosestPoint({0, 5, 0}), {0, 5, 0}, 0)) << "without a mesh it is not in the world";
    EXPECT_TRUE(h.Logged("no geometry", LogType::Warning));
    collider->SetSharedMesh(Ref<Asset>(&mesh));
    EXPECT_TRUE(Near(collider->ClosestPoint({0, 5, 0}), {0, 1, 0}, 1e-5f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_NEAR(hit.distance, 4, 0.01f) << "the rounded hull keeps the mesh's size";
    // Rebuilt in place, as a level does when it regenerates a prop's collider.
    DestroyImmediate(collider);
    // The old collider is gone at this point, so only the new pointer may be used from here on.
    auto* fresh = g->AddComponent<MeshCollider>();
    fresh->SetSharedMesh(Ref<Asset>(&mesh));
    g->transform().SetLocalScale({2, 2, 2});
    h.Step();
    // The scale of 2 came after the mesh was set, so the top moves from 1 to 2 only if the shape
    // follows the transform.
    EXPECT_TRUE(Near(fresh->ClosestPoint({0, 5, 0}), {0, 2, 0}, 1e-5f));
    MeshCollider::SetShapeSource({});
}

TEST_F(PhysicsTest, ANonConvexMeshKeepsItsHollowForRaysContactsAndClosestPoints) {
    // A V-shaped trough of two slopes meeting at the origin, 4 long in z: its hull would be solid.
    struct Trough : Asset {};
    Trough asset;
    MeshCollider::SetShapeSource([](const Asset& a, MeshShapeData& out) {
        if (!dynamic_cast<const Trough*>(&a)) return false;
        out.vertices = {{-2, 2, -2}, {0, 0, -2}, {2, 2, -2}, {-2, 2, 2}, {0, 0, 2}, {2, 2, 2}};
        // Four triangles, two for each slope: 0, 1, 4, 3 on the left and 1, 2, 5, 4 on the right.
        // No triangle closes the top, which keeps the trough open.
        out.indices = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4};
        return true;
    });
    Load("trough.json");
    auto& trough = Get<MeshCollider>("Trough");
    trough.SetSharedMesh(Ref<Asset>(&asset));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 5, 0}, {0, -1, 0}, 10, hit));
    // The slopes follow y = |x|, so the ray at x = 1 ends at 1. A solid hull would stop it at the
    // rim, at 2.
    EXPECT_NEAR(hit.point.y, 1, 1e-3f) << "the ray reaches down into the hollow";
    // The point (0, 1, 0) is equally far from both slopes, so either answer is right.
    EXPECT_TRUE(Near(trough.ClosestPoint({0, 1, 0}), {0.5f, 0.5f, 0}, 1e-4f) ||
                Near(trough.ClosestPoint({0, 1, 0}), {-0.5f, 0.5f, 0}, 1e-4f));
    EXPECT_TRUE(Near(trough.ClosestPoint({3, 3, 0}), {2, 2, 0}, 1e-4f));
    h.StepSeconds(2);
    // A ball of radius 0.2 touching two slopes of 45 degrees has its centre 0.2 * sqrt(2), about
    // 0.283, above the crease.
    EXPECT_NEAR(Obj("Pebble").transform().position().y, 0.2f * std::sqrt(2.0f), 0.05f) << "it rests in the bottom";
    MeshCollider::SetShapeSource({});
}
