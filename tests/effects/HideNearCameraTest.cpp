#include <gtest/gtest.h>

#include "GameHarness.h"
#include "effects/HideNearCamera.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

using platform::GameObject;

TEST(HideNearCamera, AnObjectIsDrawnOnlyOnceItIsFarEnoughFromTheCamera) {
    gametest::GameHarness h;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<platform::Camera>();
    GameObject* nail = GameObject::Create("Nail");
    nail->SetActive(false);
    nail->transform().SetPosition({0, 0, 2});
    auto* renderer = nail->AddComponent<platform::MeshRenderer>();
    auto* hide = nail->AddComponent<HideNearCamera>();
    hide->distance = 7;
    // Hidden from the moment it appears, before any frame has run for it.
    nail->SetActive(true);
    EXPECT_FALSE(renderer->enabled());
    struct Case {
        float z;
        bool drawn;
    };
    // Flying away from the camera, then back past it (as a nail in a wall the player walks by).
    const Case cases[] = {{0.5f, false}, {6.9f, false}, {7.1f, true}, {30, true}, {-3, false}, {-8, true}};
    for (const Case& c : cases) {
        nail->transform().SetPosition({0, 0, c.z});
        h.Step(1);
        EXPECT_EQ(renderer->enabled(), c.drawn) << c.z;
        EXPECT_EQ(hide->shown(), c.drawn) << c.z;
    }
    nail->transform().SetPosition({0, 0, 1});
    h.Step(1);
    hide->SetEnabled(false);
    EXPECT_TRUE(renderer->enabled());
}
