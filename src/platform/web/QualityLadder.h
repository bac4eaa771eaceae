#pragma once
#include <array>
#include <cstddef>

namespace platform {

/// How much the page draws: the scale of the 3D scene (the interface is always drawn in full) and
/// whether the light casts shadows.
struct QualityStep {
    float sceneScale = 1;
    bool shadows = true;
    /// Below this many frames per second the page takes the next step down.
    float leaveBelow = 0;
};

/// The steps the page takes down while its frames come slowly, and back up once they come at the
/// animation-frame rate again. A software renderer spends most of a frame shading pixels, so the
/// scene's scale goes first; the shadows go only when half the scene's pixels still cannot hold
/// 27 fps. Real seconds per frame go in; the measure is a window of half a second, so the rule is
/// the same at any frame rate.
class QualityLadder {
public:
    static constexpr std::array<QualityStep, 6> kSteps{{
        {1.0f, true, 50},
        {0.85f, true, 50},
        {0.7f, true, 50},
        {0.6f, true, 50},
        {0.5f, true, 27},
        {0.5f, false, 0},
    }};
    /// A window that ends at this rate or faster counts towards going back up a step.
    static constexpr float kFastFps = 57;
    static constexpr double kWindowSeconds = 0.5;
    /// A longer frame (a level loading, a tab coming back) says nothing about the steady rate.
    static constexpr double kHitchSeconds = 0.25;
    static constexpr int kFirstPatience = 4;
    static constexpr int kMaxPatience = 64;

    /// One frame of `seconds` real time. True when the step changed with it.
    bool Observe(double seconds);

    int stepIndex() const { return step_; }
    const QualityStep& step() const { return kSteps[static_cast<size_t>(step_)]; }
    /// The mean frame rate of the last complete window (0 before the first).
    float lastWindowFps() const { return lastFps_; }
    /// Fast windows in a row needed before the next step up.
    int patience() const { return patience_; }

private:
    bool CloseWindow();
    void Restart();

    int step_ = 0;
    int frames_ = 0;
    double seconds_ = 0;
    float lastFps_ = 0;
    int fastWindows_ = 0;
    int patience_ = kFirstPatience;
    // The step was climbed to and has not yet proved itself; going down from it again means
    // waiting twice as long before the next try.
    bool onTrial_ = false;
    // The first window on a new step holds the frames of the change itself.
    bool settling_ = false;
};

}  // namespace platform
