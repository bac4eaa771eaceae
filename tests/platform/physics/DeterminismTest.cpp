#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/testing/Harness.h"

using namespace platform;

namespace {

struct Pose {
    glm::vec3 position;
    glm::quat rotation;
};

// A pile of boxes and balls thrown at each other over a floor, with a blast in the middle: every
// kind of contact the game makes, seeded, so two runs must agree to the last bit.
std::vector<Pose> RunPile(int frames) {
    platform::testing::Harness h;
    GameObject* floor = GameObject::Create("floor");
    floor->transform().SetLocalScale({40, 1, 40});
    floor->AddComponent<BoxCollider>();
    std::vector<Ref<GameObject>> bodies;
    for (int i = 0; i < 24; ++i) {
        GameObject* g = GameObject::Create("body");
        g->transform().SetPosition({Random::Range(-3.f, 3.f), 2.0f + i * 0.6f, Random::Range(-3.f, 3.f)});
        g->transform().SetEulerAngles({Random::Range(0.f, 360.f), Random::Range(0.f, 360.f), 0});
        if (i % 3 == 0) g->AddComponent<SphereCollider>();
        else g->AddComponent<BoxCollider>();
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetVelocity(Random::insideUnitSphere() * 4.0f);
        bodies.emplace_back(g);
    }
    h.Step(frames / 2);
    for (auto& b : bodies) b->GetComponent<Rigidbody>()->AddExplosionForce(600, {0, 0.5f, 0}, 8, 1);
    h.Step(frames - frames / 2);
    std::vector<Pose> poses;
    for (auto& b : bodies) poses.push_back({b->transform().position(), b->transform().rotation()});
    return poses;
}

}  // namespace

TEST(PhysicsDeterminism, TheSameSceneGivesTheSamePosesEveryRun) {
    std::vector<Pose> a = RunPile(180);
    std::vector<Pose> b = RunPile(180);
    ASSERT_EQ(a.size(), b.size());
    bool moved = false;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(Pose)), 0) << "body " << i << " differs between runs";
        moved |= a[i].position.y < 1.5f;
    }
    EXPECT_TRUE(moved) << "the pile must actually fall and collide for the test to mean anything";
}
