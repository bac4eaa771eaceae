#include "platform/anim/Curve.h"

#include <algorithm>
#include <cmath>

namespace platform {

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

float AnimationCurve::Evaluate(float time) const {
    size_t segment = 0;
    return Evaluate(time, segment);
}

float AnimationCurve::Evaluate(float time, size_t& segment) const {
    if (keys.empty()) return 0;
    // A time that is not a number passes every comparison below and would be looked up past the
    // last key: it reads as the start.
    if (std::isnan(time) || keys.size() == 1 || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The segment is the last key at or before the time and the first after it; the one found
    // last time, or the next, usually is.
    auto holds = [&](size_t i) { return i + 1 < keys.size() && keys[i].time <= time && time < keys[i + 1].time; };
    if (!holds(segment)) {
        if (holds(segment + 1)) {
            ++segment;
        } else {
            // Content curves are sorted when loaded by hand-written data too: find the segment by time.
            auto hi =
                std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
            segment = static_cast<size_t>(hi - keys.begin()) - 1;
        }
    }
    const Keyframe& a = keys[segment];
    const Keyframe& b = keys[segment + 1];
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    float s = (time - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace platform
