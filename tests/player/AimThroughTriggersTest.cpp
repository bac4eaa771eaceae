// A finger's aim on a level with trigger volumes in the way: the gun turns to the wall behind.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "PathFixture.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "weapons/GunController.h"
#include "weapons/WeaponManager.h"

using pathtest::PathLevel;

TEST(AimThroughTriggers, ATapPastADoorwaysTriggerAimsAtTheWallBehindIt) {
    PathLevel level("shooting.json");
    ASSERT_TRUE(level.ok);
    // A doorway's trigger box between the player and the wall, on the default layer.
    platform::GameObject* doorway = platform::GameObject::Create("Doorway");
    doorway->transform().SetPosition({1, 4, 10});
    auto* box = doorway->AddComponent<platform::BoxCollider>();
    box->SetSize({6, 8, 2});
    box->SetTrigger(true);
    level.Start();
    level.h.Step();
    const glm::vec3 point{1.5f, 4, 19.5f};
    const glm::vec3 screen = platform::Camera::main()->WorldToScreenPoint(point);
    level.h.Tap({screen.x, screen.y});
    const GunController* gun = WeaponManager::instance->controller.get();
    ASSERT_NE(gun, nullptr);
    const glm::vec3 expected = glm::normalize(point - gun->transform().position());
    EXPECT_NEAR(glm::dot(gun->transform().forward(), expected), 1, 1e-4f)
        << "the gun turned to the trigger box, and its nail would miss the point under the finger";
}
