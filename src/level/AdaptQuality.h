#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

/// Adapts the 3D render resolution to the frame rate: full resolution while the game holds more
/// than 58 frames per second; after five slow five-frame windows in a row it renders one window
/// at the measured rate / 60 (never below half), then one at full, alternating while it stays slow.
class AdaptQuality : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<AdaptQuality>& f);

    float averageFPS = 0;      ///< mean frame rate of the current window
    int32_t qualityCheck = 0;  ///< frames measured in the current window
    int32_t maxQualityCheck = 5;
    int32_t warmup = 5;  ///< full-scale windows left before the next reduced one

    static constexpr float kFastFps = 58;
    static constexpr float kTargetFps = 60;
    static constexpr int32_t kMaxWarmup = 5;

    void Update() override;

    /// One frame of `unscaledDeltaTime` seconds. A frame time that is not a positive finite number
    /// (a paused or stalled clock) tells nothing about the rate and is left out of the mean.
    void Measure(float unscaledDeltaTime);

private:
    void CloseWindow();
};

/// Registers AdaptQuality. Idempotent.
void RegisterAdaptQuality();
