/*
 * Lets a pin rock about its forward axis in a simulated scene until the component switches itself
 * off, then checks the bare angle curve. The first test steps whole frames at three rates, the
 * second asks for angles directly and runs no frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GameHarness.h"
#include "effects/PinSway.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

using platform::GameObject;

namespace {

// The rotation angle is twice the arc cosine of the dot product. The absolute value treats q and
// -q as the same rotation, and the cap at 1 keeps a rounding excess from giving NaN.
float Degrees(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

}  // namespace

TEST(PinSway, TheSwingDiesAwayAndSettlesExactlyOnTheRestPoseAtAnyFrameRate) {
    for (float fps : {10.0f, 60.0f, 240.0f}) {
        SCOPED_TRACE(fps);
        platform::testing::HarnessOptions options;
        options.frameTime = 1 / fps;
        gametest::GameHarness h(options);
        GameObject* nail = GameObject::Create("Nail");
        const glm::quat rest = platform::EulerToQuat({12, 30, 5});
        nail->transform().SetRotation(rest);
        auto* sway = nail->AddComponent<PinSway>();
        sway->SetEnabled(false);
        sway->amplitude = 10;
        sway->period = 1;
        sway->settleSeconds = 2;
        sway->SetEnabled(true);
        const glm::vec3 axis = nail->transform().forward();
        float early = 0, late = 0, seconds = 0;
        // The five-second cap ends the loop even if the sway never disables itself.
        while (sway->enabled() && seconds < 5) {
            h.Step(1);
            seconds += 1 / fps;
            const float off = Degrees(nail->transform().rotation(), rest);
            EXPECT_LE(off, 10.01f);
            // Only about the nail's axis: the axis itself stays where the nail stopped.
            EXPECT_GT(glm::dot(nail->transform().forward(), axis), 0.9999f);
            if (seconds < 0.6f) early = std::max(early, off);
            if (seconds > 1.2f) late = std::max(late, off);
        }
        EXPECT_FALSE(sway->enabled());
        EXPECT_NEAR(seconds, 2, 1 / fps + 1e-4f);
        EXPECT_GT(early, 5);
        EXPECT_LT(late, early / 4);
        EXPECT_EQ(nail->transform().rotation(), rest);
    }
}

TEST(PinSway, TheAngleIsAFadingSwingThatEndsAtTheSettleTime) {
    gametest::GameHarness h;
    PinSway& sway = *GameObject::Create("Nail")->AddComponent<PinSway>();
    sway.amplitude = 10;
    sway.period = 1;
    sway.settleSeconds = 2;
    struct Case {
        float at, expected;
    };
    // At 0.25 s the swing is a quarter period in, so the sine is 1, and 0.125 of the settle time
    // has passed: 10 * exp(-0.575) is about 5.6 degrees.
    const Case cases[] = {{0, 0},
                          {0.25f, 10 * std::exp(-4.6f * 0.125f)},
                          {0.5f, 0},
                          {0.75f, -10 * std::exp(-4.6f * 0.375f)},
                          {1.9f, 10 * std::exp(-4.6f * 0.95f) * std::sin(glm::radians(360 * 1.9f))},
                          {2, 0},
                          {5, 0}};
    for (const Case& c : cases) EXPECT_NEAR(sway.AngleAt(c.at), c.expected, 1e-4f) << c.at;
}
