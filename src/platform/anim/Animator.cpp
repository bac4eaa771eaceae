/*
 * Each Advance moves the clock of the current state, may start a transition, and writes the
 * sampled clip values to the transforms. Ready runs first and rebuilds the parameter values and
 * caches when the controller has changed. FindTransition then picks a transition and Begin
 * switches state, keeping the old state's time and bindings for the cross-fade. Pose samples one
 * or two clips into per-slot buffers, blends them and hands each slot to Apply. A list shared by
 * all animators, kept by OnEnable and OnDisable, gives the set that Enabled returns.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/time/Timeline.h"

namespace platform {
namespace {

// Built on first use, so it does not depend on the order in which static objects are initialised.
std::vector<Ref<Animator>>& Registry() {
    static std::vector<Ref<Animator>> list;
    return list;
}

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Trigger: return "trigger";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Int: return "integer";
        case AnimatorParameterType::Float: return "float";
    }
    return "?";
}

// For 350 to 10: -340 + 540 = 200, and 200 - 180 gives a step of 20, so t = 0.5 yields 360. The
// result is not wrapped back into 0..360.
float Blend(float from, float to, float t, bool angle) {
    if (!angle) return from + (to - from) * t;
    // Angles blend the short way round (350° to 10° passes 0°, not 180°).
    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return from + d * t;
}

/// The animated channels over the current value: a group animated whole needs no reading back
/// (for angles, no trip from the rotation to Euler angles and back).
glm::vec3 Merged(const std::array<float, 4>& value, unsigned mask, const std::function<glm::vec3()>& current) {
    // The low three bits stand for x, y and z. A mask of 5 replaces x and z and keeps the current
    // y.
    if ((mask & 7u) == 7u) return {value[0], value[1], value[2]};
    glm::vec3 v = current();
    for (int c = 0; c < 3; ++c)
        if (mask & (1u << c)) v[c] = value[c];
    return v;
}

}  // namespace

void Animator::RegisterFields(Fields<Animator>& f) {
    f.Add("controller", &Animator::controller);
    f.Add("speed", &Animator::speed);
    f.Add("unscaledTime", &Animator::unscaledTime);
}

// 32-bit FNV-1a: unsigned arithmetic wraps by definition, and reading bytes as unsigned char gives
// the same result whether or not char is signed. Callers may keep the number, so changing the
// formula breaks stored hashes.
int Animator::StringToHash(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return static_cast<int>(h);
}

// Compares the whole text, so the same parameter misused through two different methods is logged
// once for each. The list is kept when the controller changes, and it is mutable so that const
// getters can warn.
void Animator::Warn(const std::string& text) const {
    if (std::find(warned_.begin(), warned_.end(), text) != warned_.end()) return;
    warned_.push_back(text);
    Log::Warning(text);
}

// Binds to the controller when its id differs from the last one bound, and otherwise leaves the
// running state alone. False means there is nothing to play; callers must then not touch state_ or
// values_.
bool Animator::Ready() {
    const AnimatorController* c = controller.get();
    if (!c || c->states.empty()) return false;
    if (controllerId_ == controller.id()) return true;
    controllerId_ = controller.id();
    values_.clear();
    // values_ runs parallel to the controller's parameters. Triggers start unset, whatever their
    // default says.
    for (auto& p : c->parameters) values_.push_back(p.type == AnimatorParameterType::Trigger ? 0 : p.defaultValue);
    // The check for empty states above keeps the upper bound of the clamp from falling below 0.
    state_ = std::clamp(c->defaultState, 0, int(c->states.size()) - 1);
    time_ = 0;
    previous_ = -1;
    fade_ = -1;
    // Bindings hold indices into slots_, and pose_ runs parallel to slots_, so these are cleared
    // together.
    bindings_.clear();
    previousBindings_.clear();
    slots_.clear();
    pose_.clear();
    return true;
}

// Hashes each parameter name until one matches, then checks its type. The result indexes both the
// parameters and values_; -1 has already been warned about, except when there is no controller.
int Animator::Index(int hash, AnimatorParameterType type, const char* what) const {
    const AnimatorController* c = controller.get();
    if (!c) return -1;
    // A parameter may be set after a controller swap and before the next Advance. Binding now
    // keeps that value, because the later Ready sees the same id and does not reset it.
    if (controllerId_ != controller.id()) const_cast<Animator*>(this)->Ready();
    for (size_t i = 0; i < c->parameters.size(); ++i) {
        if (StringToHash(c->parameters[i].name) != hash) continue;
        if (c->parameters[i].type == type) return int(i);
        Warn("Animator on '" + gameObject().name + "': parameter '" + c->parameters[i].name + "' is a " +
             TypeName(c->parameters[i].type) + ", not a " + TypeName(type) + " (" + what + ")");
        return -1;
    }
    Warn("Animator on '" + gameObject().name + "': parameter with hash " + std::to_string(hash) + " does not exist (" +
         what + ")");
    return -1;
}

int Animator::IndexByName(const std::string& parameter, AnimatorParameterType type, const char* what) const {
    const AnimatorController* c = controller.get();
    if (!c) return -1;
    // Checked here so that the warning can give the name; Index could report just the hash.
    if (c->ParameterIndex(parameter) < 0) {
        Warn("Animator on '" + gameObject().name + "': parameter '" + parameter + "' does not exist (" + what + ")");
        return -1;
    }
    return Index(StringToHash(parameter), type, what);
}

// The trigger stays set across frames until a transition that tests it begins, or until it is
// reset.
void Animator::SetTrigger(const std::string& parameter) {
    if (int i = IndexByName(parameter, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) values_[i] = 1;
}
void Animator::SetTrigger(int hash) {
    if (int i = Index(hash, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) values_[i] = 1;
}
void Animator::ResetTrigger(const std::string& parameter) {
    if (int i = IndexByName(parameter, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) values_[i] = 0;
}
void Animator::ResetTrigger(int hash) {
    if (int i = Index(hash, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) values_[i] = 0;
}
bool Animator::IsTriggerSet(const std::string& parameter) const {
    int i = IndexByName(parameter, AnimatorParameterType::Trigger, "IsTriggerSet");
    return i >= 0 && values_[i] != 0;
}
void Animator::SetBool(const std::string& parameter, bool v) {
    if (int i = IndexByName(parameter, AnimatorParameterType::Bool, "SetBool"); i >= 0) values_[i] = v ? 1.0f : 0.0f;
}
void Animator::SetBool(int hash, bool v) {
    if (int i = Index(hash, AnimatorParameterType::Bool, "SetBool"); i >= 0) values_[i] = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& parameter) const {
    int i = IndexByName(parameter, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && values_[i] != 0;
}
bool Animator::GetBool(int hash) const {
    int i = Index(hash, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && values_[i] != 0;
}
void Animator::SetInteger(const std::string& parameter, int v) {
    // Integers are stored as floats, which hold every whole number exactly up to 16777216.
    if (int i = IndexByName(parameter, AnimatorParameterType::Int, "SetInteger"); i >= 0) values_[i] = float(v);
}
void Animator::SetInteger(int hash, int v) {
    if (int i = Index(hash, AnimatorParameterType::Int, "SetInteger"); i >= 0) values_[i] = float(v);
}
int Animator::GetInteger(const std::string& parameter) const {
    int i = IndexByName(parameter, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? int(values_[i]) : 0;
}
int Animator::GetInteger(int hash) const {
    int i = Index(hash, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? int(values_[i]) : 0;
}
void Animator::SetFloat(const std::string& parameter, float v) {
    if (int i = IndexByName(parameter, AnimatorParameterType::Float, "SetFloat"); i >= 0) values_[i] = v;
}
void Animator::SetFloat(int hash, float v) {
    if (int i = Index(hash, AnimatorParameterType::Float, "SetFloat"); i >= 0) values_[i] = v;
}
float Animator::GetFloat(const std::string& parameter) const {
    int i = IndexByName(parameter, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? values_[i] : 0;
}
float Animator::GetFloat(int hash) const {
    int i = Index(hash, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? values_[i] : 0;
}

// Restarts the state even if it is already current, and poses at once, so the objects show it
// before the next Advance.
void Animator::Play(const std::string& state, float normalized) {
    if (!Ready()) return;
    int s = controller->StateIndex(state);
    if (s < 0) {
        Warn("Animator on '" + gameObject().name + "': no state '" + state + "' to play");
        return;
    }
    state_ = s;
    const AnimationClip* clip = controller->states[s].clip.get();
    // A state without a clip, or with one of zero length, counts as one second long. For a 2
    // second clip, 0.5 starts at 1 second.
    time_ = normalized * (clip && clip->length > 0 ? clip->length : 1);
    fade_ = -1;
    previous_ = -1;
    // Bindings are indexed by curve number within a clip, so those of the old clip would misdirect
    // the new one.
    bindings_.clear();
    Pose();
}

const std::string& Animator::currentStateName() const {
    // The function returns a reference, so the empty name needs storage that outlives the call.
    static const std::string none;
    const AnimatorController* c = controller.get();
    // After a controller swap state_ still belongs to the old controller until Ready runs, so no
    // name is given.
    if (!c || state_ < 0 || state_ >= int(c->states.size()) || controllerId_ != controller.id()) return none;
    return c->states[state_].name;
}

// Not wrapped: 3 seconds into a 2 second clip gives 1.5, and backward playback gives negative
// values.
float Animator::normalizedTime() const {
    const AnimatorController* c = controller.get();
    if (!c || state_ < 0 || state_ >= int(c->states.size())) return 0;
    const AnimationClip* clip = c->states[state_].clip.get();
    float length = clip && clip->length > 0 ? clip->length : 1;
    return time_ / length;
}

// Expects values_ to match the controller, which Ready ensures at the start of Advance. Equals and
// NotEqual compare floats exactly.
bool Animator::Holds(const AnimatorCondition& c) const {
    float v = values_[c.parameter];
    switch (c.mode) {
        case ConditionMode::If: return v != 0;
        case ConditionMode::IfNot: return v == 0;
        case ConditionMode::Greater: return v > c.threshold;
        case ConditionMode::Less: return v < c.threshold;
        case ConditionMode::Equals: return v == c.threshold;
        case ConditionMode::NotEqual: return v != c.threshold;
    }
    return false;
}

// The first match wins, so the order of the controller's list is the priority. The pointer refers
// into that list.
const AnimatorTransition* Animator::FindTransition() const {
    const AnimatorController& c = *controller;
    // Transitions from any state are tried first, then the current state's own, in their order.
    for (int pass = 0; pass < 2; ++pass)
        for (const AnimatorTransition& t : c.transitions) {
            if (pass == 0 ? t.from != -1 : t.from != state_) continue;
            // A state never restarts itself from "any state": a held bool would restart it every frame.
            if (t.from == -1 && t.to == state_) continue;
            // The absolute value lets exit times work backwards: -1.8 seconds of a 2 second clip
            // is -0.9, which reaches an exit time of 0.9.
            if (t.hasExitTime && std::abs(normalizedTime()) < t.exitTime) continue;
            // An empty condition list holds, so a transition with just an exit time fires once
            // that time is reached.
            if (std::all_of(t.conditions.begin(), t.conditions.end(), [this](auto& k) { return Holds(k); })) return &t;
        }
    return nullptr;
}

void Animator::Begin(const AnimatorTransition& t) {
    for (const AnimatorCondition& k : t.conditions)
        if (controller->parameters[k.parameter].type == AnimatorParameterType::Trigger) values_[k.parameter] = 0;
    // Advance divides by the fade duration, so a zero duration must switch directly instead of
    // starting a fade.
    if (t.duration > 0) {
        previous_ = state_;
        previousTime_ = time_;
        // The old clip goes on being sampled during the fade, so its bindings move along with it.
        // The clear below leaves bindings_ empty for the new clip in either case.
        previousBindings_ = std::move(bindings_);
        fade_ = 0;
        fadeDuration_ = t.duration;
    } else {
        previous_ = -1;
        fade_ = -1;
    }
    bindings_.clear();
    state_ = t.to;
    time_ = 0;
}

void Animator::Advance(float deltaTime) {
    if (!Ready()) return;
    float step = deltaTime * speed;
    const AnimatorController& c = *controller;
    time_ += step * c.states[state_].speed;
    if (fade_ >= 0) {
        previousTime_ += step * c.states[previous_].speed;
        // Fade progress follows the animator's speed but not the state's. The absolute value lets
        // it finish in backward playback too; a step of 0.05 adds 0.2 to a 0.25 second fade.
        fade_ += std::abs(step) / fadeDuration_;
        if (fade_ >= 1) {
            fade_ = -1;
            previous_ = -1;
            previousBindings_.clear();
        }
    }
    // A running fade blocks new transitions, so there are at most two states to blend. The call
    // that ends a fade may already begin the next.
    if (fade_ < 0)
        if (const AnimatorTransition* t = FindTransition()) Begin(*t);
    // Comes after Begin, so a direct switch shows the new clip's first frame in this same call.
    Pose();
}

// One slot per object and group, shared by both clips of a cross-fade so that their values can be
// blended. Slots are appended and not removed one by one, which keeps the indices held in bindings
// valid.
int Animator::FindOrAddSlot(Transform& target, const std::string& group) {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].target.get() == &target && slots_[i].group == group) return int(i);
    Slot slot;
    slot.target = Ref<Transform>(&target);
    slot.group = group;
    slot.kind = group == "localPosition"      ? Slot::Kind::Position
                : group == "localEulerAngles" ? Slot::Kind::Euler
                : group == "localScale"       ? Slot::Kind::Scale
                                              : Slot::Kind::Other;
    if (slot.kind == Slot::Kind::Other) slot.setter = AnimatedProperties::Setter(group);
    slots_.push_back(std::move(slot));
    pose_.resize(slots_.size());
    return int(slots_.size() - 1);
}

int Animator::SlotOf(const ClipCurve& curve, std::vector<Binding>& cache, size_t i) {
    if (cache.size() <= i) cache.resize(i + 1);
    Binding& b = cache[i];
    // A missing or destroyed target fails this test, so the path is looked up again at the next
    // sample and a child that appears later is picked up.
    if (b.resolved && b.target) return b.slot;
    b.resolved = true;
    Transform* t = curve.path.empty() || curve.path == "." ? &transform() : transform().Find(curve.path);
    b.target = Ref<Transform>(t);
    b.slot = t ? FindOrAddSlot(*t, curve.group) : -1;
    return b.slot;
}

void Animator::Apply(Slot& slot, const SlotPose& p) {
    Transform* t = slot.target.get();
    if (!t) return;
    switch (slot.kind) {
        case Slot::Kind::Position:
            t->SetLocalPosition(Merged(p.value, p.mask, [t] { return t->localPosition(); }));
            return;
        case Slot::Kind::Euler:
            t->SetLocalEulerAngles(Merged(p.value, p.mask, [t] { return t->localEulerAngles(); }));
            return;
        case Slot::Kind::Scale: t->SetLocalScale(Merged(p.value, p.mask, [t] { return t->localScale(); })); return;
        case Slot::Kind::Other:
            // A group registered after the slot was made is picked up here.
            if (!slot.setter) slot.setter = AnimatedProperties::Setter(slot.group);
            // The mask goes along because channels outside it may hold values from an earlier
            // pose.
            if (slot.setter) (*slot.setter)(t->gameObject(), p.value, p.mask);
            return;
    }
}

void Animator::Pose() {
    const AnimatorController& c = *controller;
    // Just the masks are reset; a value counts only when its bit is set.
    for (SlotPose& p : pose_) p.mask = p.previousMask = 0;
    auto sample = [&](const AnimationClip& clip, float time, std::vector<Binding>& cache,
                      std::array<float, 4> SlotPose::*values, unsigned SlotPose::*mask) {
        float t = clip.WrapTime(time);
        for (size_t i = 0; i < clip.curves.size(); ++i) {
            const ClipCurve& k = clip.curves[i];
            // Must come before the reference into pose_ is taken: a new slot resizes pose_ and may
            // move its elements.
            const int slot = SlotOf(k, cache, i);
            if (slot < 0) continue;
            SlotPose& e = pose_[size_t(slot)];
            (e.*values)[k.channel] = k.curve.Evaluate(t, cache[i].segment);
            e.*mask |= 1u << k.channel;
        }
    };
    // Without a clip no mask bit is set, so nothing is written and the objects keep their pose.
    if (const AnimationClip* clip = c.states[state_].clip.get())
        sample(*clip, time_, bindings_, &SlotPose::value, &SlotPose::mask);
    // previous_ is a valid index only while a fade runs.
    const AnimationClip* before = fade_ >= 0 ? c.states[previous_].clip.get() : nullptr;
    if (before) sample(*before, previousTime_, previousBindings_, &SlotPose::previous, &SlotPose::previousMask);
    for (size_t s = 0; s < slots_.size(); ++s) {
        SlotPose& e = pose_[s];
        // Slots that just the old clip animates are not written during the fade and keep their
        // last value.
        if (!e.mask) continue;
        const bool angle = slots_[s].kind == Slot::Kind::Euler;
        // Blends the channels both clips animate: 0 to 10 at a fade of 0.25 gives 2.5. A channel
        // found in the new clip alone takes its full value at once.
        for (int ch = 0; ch < 4; ++ch) {
            unsigned bit = 1u << ch;
            if ((e.mask & bit) && (e.previousMask & bit))
                e.value[ch] = Blend(e.previous[ch], e.value[ch], fade_, angle);
        }
        Apply(slots_[s], e);
    }
}

const Timeline* Animator::timeline() const {
    // While there is no Timeline the lookup repeats on each call, so one added later is found.
    if (!timeline_) timeline_ = Ref<Timeline>(gameObject().GetComponent<Timeline>());
    return timeline_.get();
}

void Animator::OnEnable() { Registry().emplace_back(this); }

void Animator::OnDisable() {
    std::erase_if(Registry(), [this](const Ref<Animator>& a) { return !a || a.get() == this; });
}

// Returns a copy, so animators may be enabled or disabled while the caller loops. The pointers do
// not keep the animators alive.
std::vector<Animator*> Animator::Enabled() {
    auto& r = Registry();
    std::erase_if(r, [](const Ref<Animator>& a) { return !a; });
    std::vector<Animator*> out;
    out.reserve(r.size());
    for (auto& a : r) out.push_back(a.get());
    return out;
}

}  // namespace platform
