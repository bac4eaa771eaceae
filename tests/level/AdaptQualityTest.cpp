/*
 * Feeds made-up frame times to an AdaptQuality component and reads the result from
 * RenderPipeline's render scale. Frames count in windows of five: a slow window first uses up one
 * step of warmup, and only when none is left does the scale drop. A fast window gives a step back.
 * The last test lets the harness's own frames drive the component instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "GameHarness.h"
#include "level/AdaptQuality.h"
#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"

using gametest::GameHarness;
using platform::RenderPipeline;

namespace {

// The render scale is static and outlives a test, so it is put back to 1 both before and after
// each one.
class AdaptQualityTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderPipeline::SetRenderScale(1);
        adapter = platform::GameObject::Create("Quality")->AddComponent<AdaptQuality>();
    }
    void TearDown() override { RenderPipeline::SetRenderScale(1); }

    /// The render scale after each five-frame window, for `windows` windows at a steady `fps`.
    std::vector<float> ScalesAt(float fps, int windows) {
        std::vector<float> scales;
        for (int w = 0; w < windows; ++w) {
            for (int f = 0; f < 5; ++f) adapter->Measure(1.0f / fps);
            scales.push_back(RenderPipeline::renderScale());
        }
        return scales;
    }

    GameHarness h;
    AdaptQuality* adapter = nullptr;
};

}  // namespace

TEST_F(AdaptQualityTest, ASteadyThirtyFpsWarmsDownThenAlternatesHalfAndFull) {
    std::vector<int> warmups;
    for (int w = 0; w < 5; ++w) {
        for (int f = 0; f < 5; ++f) adapter->Measure(1.0f / 30);
        warmups.push_back(adapter->warmup);
        EXPECT_FLOAT_EQ(RenderPipeline::renderScale(), 1) << "window " << w;
    }
    EXPECT_EQ(warmups, (std::vector<int>{4, 3, 2, 1, 0}));
    // With the warmup spent, the next window drops to 30 / 60 = 0.5 and the one after returns to
    // full.
    EXPECT_EQ(ScalesAt(30, 4), (std::vector<float>{0.5f, 1, 0.5f, 1}));
}

TEST_F(AdaptQualityTest, TheReducedScaleIsTheMeasuredRateOverSixty) {
    struct Case {
        float fps, scale;
    };
    // 45 fps gives 45 / 60 = 0.75, but 20 fps would give 0.33 and is held at the floor of 0.5.
    const Case cases[] = {{50, 50.0f / 60}, {45, 0.75f}, {20, 0.5f}, {58, 58.0f / 60}};
    for (const Case& c : cases) {
        RenderPipeline::SetRenderScale(1);
        // The case before used up the warmup. From 5, five windows pass at full scale and the
        // sixth, scales[5], is the first reduced one.
        adapter->warmup = 5;
        std::vector<float> scales = ScalesAt(c.fps, 6);
        EXPECT_NEAR(scales[5], c.scale, 1e-4f) << c.fps << " fps";
        for (int w = 0; w < 5; ++w) EXPECT_FLOAT_EQ(scales[static_cast<size_t>(w)], 1) << c.fps << " fps, window " << w;
    }
}

TEST_F(AdaptQualityTest, AFastGameStaysAtFullScaleAndRecoversItsWarmup) {
    EXPECT_EQ(ScalesAt(60, 8), std::vector<float>(8, 1.0f));
    // Eight fast windows leave the warmup at 5, so it does not climb past its start.
    EXPECT_EQ(adapter->warmup, 5);
    ScalesAt(30, 2);
    ASSERT_EQ(adapter->warmup, 3);
    ScalesAt(60, 1);
    EXPECT_EQ(adapter->warmup, 4) << "one fast window climbs back one step";
}

TEST_F(AdaptQualityTest, FrameTimesThatAreNotPositiveNumbersAreLeftOut) {
    const float bad[] = {0.0f, -0.016f, std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
    adapter->Measure(1.0f / 40);
    for (float dt : bad) adapter->Measure(dt);
    EXPECT_EQ(adapter->qualityCheck, 1);
    EXPECT_TRUE(std::isfinite(adapter->averageFPS));
    EXPECT_FLOAT_EQ(adapter->averageFPS, 40);
    adapter->warmup = 0;
    // The first good frame still counts, so four more fill the window of five. With no warmup
    // left, it changes the scale at once.
    for (int f = 0; f < 4; ++f) adapter->Measure(1.0f / 40);
    EXPECT_NEAR(RenderPipeline::renderScale(), 40.0f / 60, 1e-4f) << "the window closes on good frames only";
}

TEST_F(AdaptQualityTest, InTheEngineItReadsTheUnscaledFrameTime) {
    // Thirty frames make six windows, enough for a slow reading to use up the warmup and reduce
    // the scale.
    h.Step(30);
    EXPECT_FLOAT_EQ(RenderPipeline::renderScale(), 1) << "the harness runs at 60 frames per second";
    EXPECT_EQ(adapter->warmup, 5);
}
