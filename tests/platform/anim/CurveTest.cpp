#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/Curve.h"

using platform::AnimationCurve;
using platform::Keyframe;

TEST(AnimationCurve, HermiteValuesAtKnownPoints) {
    struct Case {
        const char* what;
        AnimationCurve curve;
        float t;
        float expected;
    };
    const Case cases[] = {
        {"linear middle", AnimationCurve::Linear(0, 0, 1, 1), 0.25f, 0.25f},
        {"ease in-out middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease in-out quarter (smoothstep)", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"before the first key holds", AnimationCurve::Linear(0.5f, 2, 1, 4), 0.0f, 2.0f},
        {"after the last key holds", AnimationCurve::Linear(0, 0, 1, 3), 5.0f, 3.0f},
        {"overshoot from tangents", AnimationCurve({{0, 0, 0, 4}, {1, 1, 4, 0}}), 0.5f, 0.5f},
        {"asymmetric tangents", AnimationCurve({{0, 0, 0, 2}, {1, 1, 0, 0}}), 0.5f, 0.75f},
        {"step on an infinite tangent", AnimationCurve({{0, 1, 0, INFINITY}, {1, 5, 0, 0}}), 0.9f, 1.0f},
        {"three keys, second segment", AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}, {3, 3, 1, 1}}), 2.0f, 2.0f},
        {"empty curve", AnimationCurve(), 0.5f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.what;
}

TEST(AnimationCurve, KeysAreSortedByTime) {
    AnimationCurve c({{1, 10, 0, 0}, {0, 0, 0, 0}});
    EXPECT_EQ(c.keys.front().time, 0);
    EXPECT_NEAR(c.Evaluate(1), 10, 1e-6);
}

TEST(AnimationCurve, ATimeThatIsNotANumberGivesTheFirstKeyAndInfinitiesTheEnds) {
    const AnimationCurve curve({{0, 1, 0, 0}, {0.5f, 2, 0, 0}, {1, 3, 0, 0}});
    EXPECT_EQ(curve.Evaluate(std::nanf("")), 1);
    EXPECT_EQ(curve.Evaluate(-INFINITY), 1);
    EXPECT_EQ(curve.Evaluate(INFINITY), 3);
}
