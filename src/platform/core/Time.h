#pragma once
#include <cstdint>

namespace platform {

/// The engine's clocks for the current frame. Written only by the engine's frame loop.
class Time {
public:
    /// Scaled seconds of this frame (0 while timeScale is 0).
    static float deltaTime();
    static float unscaledDeltaTime();
    /// The global game speed; 1 is normal.
    static float timeScale();
    static void SetTimeScale(float scale);
    /// Scaled seconds since start-up, at the start of this frame.
    static double time();
    static double unscaledTime();
    /// Wall-clock seconds since the process started (headless: follows the fixed frame time).
    static double realtimeSinceStartup();
    static uint64_t frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    /// Upper bound on one frame's unscaled time, so a stall does not turn into a leap.
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;

    /// For the engine: starts a frame of `unscaledSeconds`.
    static void BeginFrame(float unscaledSeconds);
    /// For the engine and tests: back to the start-up state.
    static void Reset();
    /// For the headless runner: real time follows the frames instead of the wall clock.
    static void SetSimulatedRealtime(bool simulated);
};

}  // namespace platform
