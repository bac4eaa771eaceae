/*
 * Checks how the main camera is chosen and how screen pixels and world points map onto each other,
 * on an engine with the render module installed. No frame is run: each expectation reads the
 * camera straight after a change.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Screen.h"

using namespace platform;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        InstallRender(engine_, RenderOptions{});
    }
    Engine engine_;
};

TEST_F(CameraTest, MainIsTheTaggedEnabledCameraElseTheFirst) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* a = GameObject::Create("A")->AddComponent<Camera>();
    auto* b = GameObject::Create("B")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), a);
    b->gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), b);
    // B keeps its tag, but a disabled camera does not count, so the choice falls back to A.
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), a);
    a->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ScreenPointRayAndBackAgree) {
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    cam->transform().SetPositionAndRotation({1, 2, -5}, EulerToQuat({10, 20, 0}));
    Ray centre = cam->ScreenPointToRay(glm::vec2(Screen::size()) * 0.5f);
    EXPECT_NEAR(glm::dot(centre.direction, cam->transform().forward()), 1, 1e-5);
    EXPECT_NEAR(glm::length(centre.direction), 1, 1e-5);
    const glm::vec2 points[] = {{0, 0}, {540, 960}, {100, 800}, {400, 30}};
    for (glm::vec2 p : points) {
        Ray r = cam->ScreenPointToRay(p);
        // Any point along the ray must land on the pixel it came from; 7 is just one such
        // distance.
        glm::vec3 s = cam->WorldToScreenPoint(r.GetPoint(7));
        EXPECT_NEAR(s.x, p.x, 0.05) << p.x;
        EXPECT_NEAR(s.y, p.y, 0.05) << p.y;
        EXPECT_GT(s.z, 0);
    }
    // Pixel origin bottom-left: a point above the camera's axis is in the upper half.
    glm::vec3 above = cam->WorldToScreenPoint(cam->transform().TransformPoint({0, 1, 10}));
    // The screen is 540 by 960, so its centre is at (270, 480).
    EXPECT_GT(above.y, 480);
    glm::vec3 right = cam->WorldToScreenPoint(cam->transform().TransformPoint({1, 0, 10}));
    EXPECT_GT(right.x, 270);
}

}  // namespace
