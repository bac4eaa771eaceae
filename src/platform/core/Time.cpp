/*
 * Holds the frame clocks in one shared state that BeginFrame advances and the getters read, so the
 * frame values stay fixed between two calls of it.
 */
#include "platform/core/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform {
namespace {

struct TimeState {
    float delta = 0, unscaledDelta = 0, scale = 1;
    double time = 0, unscaledTime = 0;
    uint64_t frames = 0;
    int targetFps = -1;
    bool simulatedRealtime = false;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

TimeState& S() {
    static TimeState s;
    return s;
}

}  // namespace

float Time::deltaTime() { return S().delta; }
float Time::unscaledDeltaTime() { return S().unscaledDelta; }
float Time::timeScale() { return S().scale; }
// A negative scale becomes 0, so scaled time cannot run backwards.
void Time::SetTimeScale(float scale) { S().scale = std::max(0.0f, scale); }
double Time::time() { return S().time; }
double Time::unscaledTime() { return S().unscaledTime; }
uint64_t Time::frameCount() { return S().frames; }
int Time::targetFrameRate() { return S().targetFps; }
void Time::SetTargetFrameRate(int fps) { S().targetFps = fps; }
void Time::SetSimulatedRealtime(bool simulated) { S().simulatedRealtime = simulated; }

double Time::realtimeSinceStartup() {
    TimeState& s = S();
    if (s.simulatedRealtime) return s.unscaledTime;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
}

void Time::BeginFrame(float unscaledSeconds) {
    TimeState& s = S();
    // The previous frame's deltas are added before they are replaced, so time() is the start of
    // the current frame: after a reset, two frames of 0.1 s read 0 and then 0.1.
    s.time += s.delta;
    s.unscaledTime += s.unscaledDelta;
    // Not a number (a broken clock or input) counts as no time; the clamp would let it through.
    s.unscaledDelta = std::isnan(unscaledSeconds) ? 0.0f : std::clamp(unscaledSeconds, 0.0f, maximumDeltaTime);
    // The scale is applied here, so a SetTimeScale during a frame changes deltaTime only from the
    // next one.
    s.delta = s.unscaledDelta * s.scale;
    ++s.frames;
}

void Time::Reset() {
    TimeState& s = S();
    // The choice of real-time source outlives a reset; the rest, including the start point and
    // target rate, goes back to its defaults.
    bool simulated = s.simulatedRealtime;
    s = TimeState{};
    s.simulatedRealtime = simulated;
}

}  // namespace platform
