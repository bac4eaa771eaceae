/*
 * Turns JSON into animation clips and keeps the registry of property groups that clips may target.
 * LoadClip reads each curve through ReadCurve, which splits the property into group and channel
 * and passes the keys to ReadKeys. Any of these can refuse its input, and one refused curve drops
 * the whole clip, so a loaded clip holds only curves with at least one key, in time order. Groups
 * outside the transform's own must be registered before a clip using them is loaded.
 */
#include "platform/anim/AnimationClip.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/content/Content.h"

namespace platform {
namespace {

struct Hooks {
    std::map<std::string, AnimatedPropertySetter> setters;
    std::map<std::string, AnimatedPropertyGetter> getters;
};
// A function-local static is built on first use, so groups can be registered even during static
// initialisation of other modules.
Hooks& H() {
    static Hooks h;
    return h;
}

// Accepted without a registered setter, but a channel must be named for them.
const std::set<std::string> kTransformGroups = {"localPosition", "localEulerAngles", "localScale"};

// Both spellings share the same slots, so "color.g" and "color.y" mean channel 1. Returns -1 for
// other names.
int ChannelIndex(const std::string& c) {
    static const std::map<std::string, int> names = {{"x", 0}, {"y", 1}, {"z", 2}, {"w", 3},
                                                     {"r", 0}, {"g", 1}, {"b", 2}, {"a", 3}};
    auto it = names.find(c);
    return it == names.end() ? -1 : it->second;
}

// An absent key is no failure: it returns true with present false and leaves out at its default.
// Only a value of the wrong type returns false.
bool ReadNumber(const Json& j, const char* key, float& out, bool& present, LoadContext& ctx, const std::string& path) {
    present = j.contains(key);
    if (!present) return true;
    if (!j[key].is_number()) {
        ctx.Error(path + "/" + key, "expected a number");
        return false;
    }
    out = j[key].get<float>();
    return true;
}

/// Keys with tangents left out get the slope toward their neighbour on that side.
bool ReadKeys(const Json& list, AnimationCurve& curve, LoadContext& ctx, const std::string& path) {
    if (!list.is_array() || list.empty()) {
        ctx.Error(path, "expected a list of at least one key");
        return false;
    }
    std::vector<Keyframe> keys;
    std::vector<std::pair<bool, bool>> given;
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& k = list[i];
        std::string kp = path + "/" + std::to_string(i);
        if (!k.is_object()) {
            ctx.Error(kp, "expected {\"time\": t, \"value\": v}");
            return false;
        }
        // An unknown key is reported, but reading goes on.
        for (auto it = k.begin(); it != k.end(); ++it)
            if (it.key() != "time" && it.key() != "value" && it.key() != "inTangent" && it.key() != "outTangent")
                ctx.Error(kp + "/" + it.key(), "unknown key");
        Keyframe key;
        bool hasTime = false, hasValue = false, hasIn = false, hasOut = false;
        bool ok = ReadNumber(k, "time", key.time, hasTime, ctx, kp) &&
                  ReadNumber(k, "value", key.value, hasValue, ctx, kp) &&
                  ReadNumber(k, "inTangent", key.inTangent, hasIn, ctx, kp) &&
                  ReadNumber(k, "outTangent", key.outTangent, hasOut, ctx, kp);
        if (!ok) return false;
        if (!hasTime || !hasValue) {
            ctx.Error(kp, "a key needs \"time\" and \"value\"");
            return false;
        }
        // Equal times pass, which allows a step: two keys at the same time with different values.
        if (!keys.empty() && key.time < keys.back().time) {
            ctx.Error(kp + "/time", "keys must come in order of time");
            return false;
        }
        keys.push_back(key);
        given.emplace_back(hasIn, hasOut);
    }
    // Slopes need both neighbours, so they are filled in once all keys are read. Keys (0, 0) and
    // (1, 90) give 90 / 1 = 90 for the first key's outTangent and the second's inTangent, unless
    // the file gave its own. The first key's inTangent and the last key's outTangent have no
    // neighbour and keep the given or default value.
    for (size_t i = 0; i < keys.size(); ++i) {
        auto slope = [&](size_t a, size_t b) {
            float dt = keys[b].time - keys[a].time;
            // Two keys at the same time get slope 0 instead of a division by zero.
            return dt > 0 ? (keys[b].value - keys[a].value) / dt : 0.0f;
        };
        if (!given[i].first && i > 0) keys[i].inTangent = slope(i - 1, i);
        if (!given[i].second && i + 1 < keys.size()) keys[i].outTangent = slope(i, i + 1);
    }
    curve = AnimationCurve(std::move(keys));
    return true;
}

bool ReadCurve(const Json& j, ClipCurve& out, LoadContext& ctx, const std::string& path) {
    if (!j.is_object()) {
        ctx.Error(path, "expected an object with \"path\", \"property\" and \"keys\"");
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "path" && it.key() != "property" && it.key() != "keys")
            ctx.Error(path + "/" + it.key(), "unknown key");
    if (j.contains("path")) {
        if (!j["path"].is_string()) {
            ctx.Error(path + "/path", "expected a text");
            return false;
        }
        out.path = j["path"].get<std::string>();
    }
    std::string prop = j.contains("property") && j["property"].is_string() ? j["property"].get<std::string>() : "";
    // Splits at the last dot, so a group name may contain dots itself. "localPosition.x" becomes
    // group "localPosition", channel 0; "alpha" has no dot and becomes group "alpha", channel 0.
    size_t dot = prop.rfind('.');
    out.group = dot == std::string::npos ? prop : prop.substr(0, dot);
    out.channel = dot == std::string::npos ? 0 : ChannelIndex(prop.substr(dot + 1));
    // Refuses an empty group (a missing property or ".x"), an unknown channel such as "color.q",
    // and a bare "localPosition", which would otherwise silently mean x.
    if (out.group.empty() || out.channel < 0 || (kTransformGroups.count(out.group) && dot == std::string::npos)) {
        ctx.Error(path + "/property",
                  "expected \"group.channel\" such as \"localPosition.x\" or \"color.a\", or \"alpha\"");
        return false;
    }
    if (!kTransformGroups.count(out.group) && !AnimatedProperties::Setter(out.group)) {
        ctx.Error(path + "/property",
                  "nothing animates \"" + out.group +
                      "\" (known: localPosition, localEulerAngles, localScale and registered groups)");
        return false;
    }
    // Missing keys are passed on as a null value, which ReadKeys reports as not being a list.
    return ReadKeys(j.contains("keys") ? j["keys"] : Json(), out.curve, ctx, path + "/keys");
}

std::unique_ptr<Asset> LoadClip(const Json& j, LoadContext& ctx, const std::string& path) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "type" && it.key() != "name" && it.key() != "length" && it.key() != "loop" &&
            it.key() != "curves")
            ctx.Error(path + "/" + it.key(), "unknown key");
    auto clip = std::make_unique<AnimationClip>();
    if (j.contains("loop")) FieldCodec<bool>::Load(j["loop"], clip->loop, ctx, path + "/loop");
    if (!j.contains("curves") || !j["curves"].is_array()) {
        ctx.Error(path + "/curves", "expected a list of curves");
        return nullptr;
    }
    float last = 0;
    for (size_t i = 0; i < j["curves"].size(); ++i) {
        ClipCurve c;
        if (!ReadCurve(j["curves"][i], c, ctx, path + "/curves/" + std::to_string(i))) return nullptr;
        // Taking back() is valid because ReadKeys refuses an empty list.
        last = std::max(last, c.curve.keys.back().time);
        clip->curves.push_back(std::move(c));
    }
    // The length defaults to the latest key time over all curves, or 0 with no curves; an explicit
    // "length" may be longer or shorter than that. With keys ending at 1 and a length of 1.5, a
    // loop restarts every 1.5 seconds.
    clip->length = last;
    if (j.contains("length")) FieldCodec<float>::Load(j["length"], clip->length, ctx, path + "/length");
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // as well as negative values.
    if (!(clip->length >= 0) || !std::isfinite(clip->length)) {
        ctx.Error(path + "/length", "expected a length of 0 seconds or more");
        return nullptr;
    }
    return clip;
}

}  // namespace

void AnimatedProperties::Register(const std::string& group, AnimatedPropertySetter set, AnimatedPropertyGetter get) {
    // Registering a group again replaces its setter, while leaving out the getter keeps an earlier
    // one.
    H().setters[group] = std::move(set);
    if (get) H().getters[group] = std::move(get);
}

const AnimatedPropertySetter* AnimatedProperties::Setter(const std::string& group) {
    auto it = H().setters.find(group);
    // The pointer stays valid as other groups are added, because map entries do not move.
    return it == H().setters.end() ? nullptr : &it->second;
}

const AnimatedPropertyGetter* AnimatedProperties::Getter(const std::string& group) {
    auto it = H().getters.find(group);
    return it == H().getters.end() ? nullptr : &it->second;
}

float AnimationClip::WrapTime(float time) const {
    // Also keeps a zero length away from fmod, which would return NaN.
    if (length <= 0) return 0;
    if (!loop) return std::clamp(time, 0.0f, length);
    // The result of fmod takes the sign of the time, so negative times are shifted up by one
    // length. With a length of 2, time 5 gives 1, time 2 gives 0 and time -0.5 gives 1.5; without
    // looping, 5 would be held at 2.
    float t = std::fmod(time, length);
    return t < 0 ? t + length : t;
}

void RegisterAnimationClipLoader() { Content::RegisterJsonAsset("AnimationClip", LoadClip); }

}  // namespace platform
