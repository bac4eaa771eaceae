/*
 * Averages the frame rate over short windows and sets the render scale as each one closes. Update
 * feeds Measure, which calls CloseWindow once enough frames are counted; warmup carries the
 * history from one window to the next.
 */
#include "level/AdaptQuality.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Screen.h"

void AdaptQuality::RegisterFields(platform::Fields<AdaptQuality>& f) {
    f.Add("maxQualityCheck", &AdaptQuality::maxQualityCheck);
    f.Add("warmup", &AdaptQuality::warmup);
}

void AdaptQuality::Update() { Measure(platform::Time::unscaledDeltaTime()); }

void AdaptQuality::Measure(float unscaledDeltaTime) {
    // 1 / 0 would poison the mean with infinity for the whole window (and NaN after a reset).
    if (!(unscaledDeltaTime > 0) || !std::isfinite(unscaledDeltaTime)) return;
    const float fps = 1.0f / unscaledDeltaTime;
    // Running mean without stored samples: a mean of 40 over 2 frames and a new 70 give (80 + 70)
    // / 3 = 50.
    averageFPS = (averageFPS * static_cast<float>(qualityCheck) + fps) / static_cast<float>(qualityCheck + 1);
    ++qualityCheck;
    if (qualityCheck >= maxQualityCheck) CloseWindow();
}

void AdaptQuality::CloseWindow() {
    if (warmup >= 1) {
        // A mean of exactly 58 counts as slow.
        warmup = averageFPS > kFastFps ? std::min(warmup + 1, kMaxWarmup) : warmup - 1;
        platform::RenderPipeline::SetRenderScale(1);
    } else {
        // Makes the next close take the branch above, which restores full scale.
        warmup = 1;
        // At scale 1, a mean of 45 gives 45 / 60 = 0.75.
        const float scaled = platform::RenderPipeline::renderScale() * averageFPS / kTargetFps;
        platform::RenderPipeline::SetRenderScale(
            std::clamp(scaled, platform::RenderPipeline::kMinRenderScale, platform::RenderPipeline::kMaxRenderScale));
    }
    averageFPS = 0;
    qualityCheck = 0;
}

void RegisterAdaptQuality() { platform::TypeRegistry::Get().Register<AdaptQuality>("AdaptQuality"); }
