#pragma once
#include <vector>

#include "platform/core/Fields.h"

namespace platform {

/// One key of a curve: its time and value, and the slopes into and out of it.
/// An infinite tangent holds the value flat until the next key (a step).
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    static void RegisterFields(Fields<Keyframe>& f) {
        f.Add("time", &Keyframe::time);
        f.Add("value", &Keyframe::value);
        f.Add("inTangent", &Keyframe::inTangent);
        f.Add("outTangent", &Keyframe::outTangent);
    }
};

/// A keyframed curve evaluated by cubic Hermite interpolation between neighbouring keys.
/// Before the first key and after the last one the curve holds the end value.
/// In content: {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, ...]}.
struct AnimationCurve {
    std::vector<Keyframe> keys;  ///< sorted by time

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k);
    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// Starts and ends flat.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;
    /// The same, starting the search at `segment` (a key index, updated to the one found): a
    /// caller that samples one curve at times that move on a little each frame finds its segment
    /// at once.
    float Evaluate(float time, size_t& segment) const;
    bool empty() const { return keys.empty(); }

    static void RegisterFields(Fields<AnimationCurve>& f) { f.Add("keys", &AnimationCurve::keys); }
};

}  // namespace platform
