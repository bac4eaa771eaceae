/*
 * Checks how an animation curve is sampled between its keys, past its ends and at times that are
 * not finite. Keys are written as time, value, incoming tangent and outgoing tangent. Known points
 * are compared with values worked out by hand, while sampling with a remembered segment is
 * compared with plain sampling, which serves as the reference.
 */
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
    // Halfway along a segment of length 1 from value 0 to 1, the end values give 0.5 and the
    // tangents add an eighth of outgoing minus incoming. So tangents 4 and 4 cancel to 0.5, while
    // 2 and 0 give 0.75.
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

// Sampling from the last segment found gives what a search from scratch gives, whichever way and
// however far the time moves, keys at the same time included.
TEST(AnimationCurve, ASegmentKeptFromTheLastSampleChangesNoValue) {
    // Two keys share time 0.5, so the value jumps there and a remembered segment could land on the
    // wrong side.
    AnimationCurve c({{0, 0, 0, 1}, {0.5f, 1, 1, 0}, {0.5f, 3, 0, 0}, {1, 2, -1, 2}, {2, 0, 0, 0}, {3, 5, 1, 1}});
    std::vector<float> times;
    for (int i = -2; i <= 70; ++i) times.push_back(0.05f * static_cast<float>(i));
    for (int i = 70; i >= -2; --i) times.push_back(0.05f * static_cast<float>(i));
    for (float t : {2.5f, 0.1f, 0.5f, 0.5f, 2.9f, 3.0f, 3.5f, 1.0f, 0.49f, 2.0f}) times.push_back(t);
    // Carried from sample to sample without a reset, so each lookup starts where the previous one
    // ended.
    size_t segment = 0;
    for (float t : times) EXPECT_EQ(c.Evaluate(t, segment), c.Evaluate(t)) << "at " << t;
}
