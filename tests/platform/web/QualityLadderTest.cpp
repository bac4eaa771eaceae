#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/web/QualityLadder.h"

using platform::QualityLadder;

namespace {

// Feeds `seconds` of frames at a steady `fps`; returns the steps taken on the way, in order.
std::vector<int> Feed(QualityLadder& ladder, double fps, double seconds) {
    std::vector<int> steps;
    const int frames = static_cast<int>(std::lround(fps * seconds));
    for (int i = 0; i < frames; ++i)
        if (ladder.Observe(1.0 / fps)) steps.push_back(ladder.stepIndex());
    return steps;
}

// Feeds frames at a steady `fps` until the ladder steps onto `step`; returns the seconds it took.
double FeedUntil(QualityLadder& ladder, double fps, int step) {
    for (int frame = 1; frame < 100000; ++frame)
        if (ladder.Observe(1.0 / fps) && ladder.stepIndex() == step) return frame / fps;
    ADD_FAILURE() << "the ladder never reached step " << step << " at " << fps << " fps";
    return -1;
}

constexpr int kLast = static_cast<int>(QualityLadder::kSteps.size()) - 1;

}  // namespace

TEST(QualityLadder, StepsFollowTheSteadyRate) {
    struct Case {
        std::string name;
        double fps;
        int settlesOn;
    };
    const std::vector<Case> cases = {
        {"the animation-frame rate keeps the full scene", 60, 0},
        {"a fast screen keeps it too", 240, 0},
        {"just above the first threshold stays", 52, 0},
        {"40 fps lowers the scale but keeps the shadows", 40, kLast - 1},
        {"a software renderer's 12 fps loses the shadows too", 12, kLast},
    };
    for (const Case& c : cases) {
        QualityLadder ladder;
        Feed(ladder, c.fps, 20);
        EXPECT_EQ(ladder.stepIndex(), c.settlesOn) << c.name;
        EXPECT_NEAR(ladder.lastWindowFps(), c.fps, 0.05 * c.fps) << c.name;
    }
}

TEST(QualityLadder, GoesDownOneStepAtATimeAndLetsEachSettle) {
    QualityLadder ladder;
    // Half-second windows: one slow window takes a step, the next one only settles the change.
    EXPECT_EQ(Feed(ladder, 20, 1.0), std::vector<int>{1});
    EXPECT_EQ(Feed(ladder, 20, 1.0), std::vector<int>{2});
    EXPECT_EQ(Feed(ladder, 20, 10), (std::vector<int>{3, 4, 5}));
    const auto& last = QualityLadder::kSteps.back();
    EXPECT_FALSE(last.shadows);
    EXPECT_FLOAT_EQ(last.sceneScale, 0.5f);
    for (size_t i = 1; i < QualityLadder::kSteps.size(); ++i)
        EXPECT_LE(QualityLadder::kSteps[i].sceneScale, QualityLadder::kSteps[i - 1].sceneScale) << "step " << i;
}

TEST(QualityLadder, ClimbsBackOnceFramesComeAtTheFullRate) {
    QualityLadder ladder;
    Feed(ladder, 12, 10);
    ASSERT_EQ(ladder.stepIndex(), kLast);
    // Each step up waits for two seconds of fast windows, after one that settles the last change.
    EXPECT_EQ(Feed(ladder, 60, 3.0), std::vector<int>{kLast - 1});
    Feed(ladder, 60, 30);
    EXPECT_EQ(ladder.stepIndex(), 0);
    EXPECT_EQ(ladder.patience(), QualityLadder::kFirstPatience);
}

TEST(QualityLadder, AStepThatProvesSlowIsTriedAgainLaterEachTime) {
    // Scale 0.7 holds 60 fps, the step above it does not: the page tries it ever more rarely.
    QualityLadder ladder;
    FeedUntil(ladder, 30, 2);
    std::vector<double> waits;
    std::vector<int> patience;
    for (int attempt = 0; attempt < 5; ++attempt) {
        waits.push_back(FeedUntil(ladder, 60, 1));
        FeedUntil(ladder, 30, 2);
        patience.push_back(ladder.patience());
    }
    // Half a second settles the step just taken, then the wait of fast windows; the slow frames
    // left over before it may add up to one more window.
    const std::vector<double> expected = {2.5, 4.5, 8.5, 16.5, 32.5};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(waits[i], expected[i], 0.55) << "attempt " << i;
    EXPECT_EQ(patience, (std::vector<int>{8, 16, 32, 64, 64}));
}

TEST(QualityLadder, FramesThatTellNothingAreLeftOut) {
    struct Case {
        std::string name;
        double seconds;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        {"a level loading for two seconds", 2.0},
        {"a tab brought back after a minute", 60},
        {"a clock that stepped back", -0.016},
        {"not a number", std::nan("")},
        {"infinity", inf},
    };
    for (const Case& c : cases) {
        QualityLadder ladder;
        // Fast frames with one odd frame in every window: no window may look slow because of it.
        for (int window = 0; window < 20; ++window) {
            Feed(ladder, 60, 0.4);
            EXPECT_FALSE(ladder.Observe(c.seconds)) << c.name;
        }
        EXPECT_EQ(ladder.stepIndex(), 0) << c.name;
    }
}

TEST(QualityLadder, AHitchStartsTheWindowAgain) {
    QualityLadder ladder;
    Feed(ladder, 20, 0.45);
    ladder.Observe(1.0);
    // The slow frames before the hitch are forgotten: a fast half second follows and nothing changes.
    EXPECT_TRUE(Feed(ladder, 60, 3).empty());
    EXPECT_EQ(ladder.stepIndex(), 0);
}
