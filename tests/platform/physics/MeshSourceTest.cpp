/*
 * Gives a convex mesh collider the registry's cube and checks the shape it gets through its
 * closest point.
 */
#include <gtest/gtest.h>

#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"
#include "platform/testing/Harness.h"

using namespace platform;

// With the whole engine installed, a mesh collider reads the renderer's mesh assets.
TEST(MeshColliderFromRenderMesh, TheBuiltInCubeGivesAUnitBox) {
    platform::testing::Harness h;
    ASSERT_TRUE(MeshCollider::hasShapeSource());
    Mesh* cube = AssetRegistry::Get().Find<Mesh>("Cube");
    ASSERT_NE(cube, nullptr);
    GameObject* go = GameObject::Create("box");
    auto* collider = go->AddComponent<MeshCollider>();
    collider->SetConvex(true);
    collider->SetSharedMesh(Ref<Asset>(cube));
    h.Step();
    // Seen from (5, 0, 0), the nearest point of a unit box around the origin is the middle of its
    // +x face.
    glm::vec3 p = collider->ClosestPoint({5, 0, 0});
    EXPECT_NEAR(p.x, 0.5f, 1e-3f);
    EXPECT_NEAR(p.y, 0.0f, 1e-3f);
}
