#pragma once
#include <string>
#include <vector>

#include "platform/anim/Curve.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Math.h"
#include "tween/Tween.h"

/// One eased change of a colour over part of an effect's life: `from` until `delay` seconds into
/// it, then toward `to` over `duration` seconds, shaped by the tween engine's `ease` (or `curve`
/// when the ease is Custom), and `to` from then on.
struct ColourChange {
    /// The material colour it writes ("_EmissionColor", "_FresnelColor", ...).
    std::string property;
    platform::Color from{0, 0, 0, 1};
    platform::Color to{0, 0, 0, 1};
    float delay = 0;
    /// Seconds; above 0.
    float duration = 1;
    Kestrove::Ease ease = Kestrove::Ease::Linear;
    platform::AnimationCurve curve;

    /// The colour at `age` seconds; only red, green and blue are eased, alpha is `from`'s.
    platform::Color At(float age) const;
    static void RegisterFields(platform::Fields<ColourChange>& f);
};

/// The same for one number (a material float, or a size factor).
struct ValueChange {
    /// The material float it writes, or a name the effect itself gives a meaning ("size").
    std::string property;
    float from = 0;
    float to = 0;
    float delay = 0;
    float duration = 1;
    Kestrove::Ease ease = Kestrove::Ease::Linear;
    platform::AnimationCurve curve;

    float At(float age) const;
    static void RegisterFields(platform::Fields<ValueChange>& f);
};

/// One row of an effect's timeline: the changes that run while the effect is younger than `until`
/// seconds (and no earlier row's bound). A property that a row leaves out keeps what an earlier
/// row last gave it.
struct EffectStage {
    float until = 0;
    std::vector<ColourChange> colours;
    std::vector<ValueChange> values;

    /// The row of `stages` for `age`: the first whose `until` is above it; null past the last.
    static const EffectStage* For(const std::vector<EffectStage>& stages, float age);
    static void RegisterFields(platform::Fields<EffectStage>& f);
};
