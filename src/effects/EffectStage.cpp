/*
 * Evaluates timed changes of colours and numbers for effects, without keeping any state between
 * calls. The caller picks the row for an age with For, then asks each change in it for its value
 * at that same age. Both kinds of change share Progress, so they agree on when a change starts and
 * ends.
 */
#include "effects/EffectStage.h"

#include <algorithm>

namespace {

/// Where `age` is within a change that starts at `delay` and lasts `duration`: 0 to 1, or below 0
/// while it has not started.
float Progress(float age, float delay, float duration) {
    // A negative result tells At to return the starting value without consulting the ease.
    if (age - delay < 0) return -1;
    // With delay 0.2 and duration 0.6, age 0.5 gives 0.5, and ages from 0.8 on stay at 1.
    return std::clamp((age - delay) / duration, 0.0f, 1.0f);
}

}  // namespace

platform::Color ColourChange::At(float age) const {
    const float p = Progress(age, delay, duration);
    if (p < 0) return from;
    const platform::AnimationCurve* shape = ease == Kestrove::Ease::Custom ? &curve : nullptr;
    return {Kestrove::Evaluate(ease, from.r, to.r, p, shape), Kestrove::Evaluate(ease, from.g, to.g, p, shape),
            Kestrove::Evaluate(ease, from.b, to.b, p, shape), from.a};
}

float ValueChange::At(float age) const {
    const float p = Progress(age, delay, duration);
    if (p < 0) return from;
    return Kestrove::Evaluate(ease, from, to, p, ease == Kestrove::Ease::Custom ? &curve : nullptr);
}

// Rows must be sorted by rising bound, or a later row with a smaller bound is never chosen. With
// bounds 0.2 and 0.5, age 0.2 already belongs to the second row.
const EffectStage* EffectStage::For(const std::vector<EffectStage>& stages, float age) {
    for (const EffectStage& stage : stages)
        if (age < stage.until) return &stage;
    return nullptr;
}

void ColourChange::RegisterFields(platform::Fields<ColourChange>& f) {
    f.Add("property", &ColourChange::property);
    f.Add("from", &ColourChange::from);
    f.Add("to", &ColourChange::to);
    f.Add("delay", &ColourChange::delay);
    f.Add("duration", &ColourChange::duration);
    f.Add("ease", &ColourChange::ease);
    f.Add("curve", &ColourChange::curve);
}

void ValueChange::RegisterFields(platform::Fields<ValueChange>& f) {
    f.Add("property", &ValueChange::property);
    f.Add("from", &ValueChange::from);
    f.Add("to", &ValueChange::to);
    f.Add("delay", &ValueChange::delay);
    f.Add("duration", &ValueChange::duration);
    f.Add("ease", &ValueChange::ease);
    f.Add("curve", &ValueChange::curve);
}

void EffectStage::RegisterFields(platform::Fields<EffectStage>& f) {
    f.Add("until", &EffectStage::until);
    f.Add("colours", &EffectStage::colours);
    f.Add("values", &EffectStage::values);
}
