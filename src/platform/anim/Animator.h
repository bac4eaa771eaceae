#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Transform.h"

namespace platform {

class Timeline;

/// Runs an AnimatorController on its object: parameters, the current state, transitions, and the
/// state's clip applied to the object and its children by path. Advanced once per frame in the
/// animation phase by `speed` × the scaled frame time (× the object's Timeline, if it has one).
/// A negative speed plays backwards.
class Animator : public Component {
public:
    Ref<AnimatorController> controller;
    /// Playback speed; 1 is normal.
    float speed = 1;
    /// Runs on unscaled time (screens that animate while the game is paused).
    bool unscaledTime = false;

    static void RegisterFields(Fields<Animator>& f);

    /// A stable number for a parameter name (the same for every run).
    static int StringToHash(const std::string& name);

    /// Parameters by name or by StringToHash. An unknown name or a parameter of another type is
    /// logged once per animator and otherwise ignored; getters then give false / 0.
    void SetTrigger(const std::string& parameter);
    void SetTrigger(int hash);
    void ResetTrigger(const std::string& parameter);
    void ResetTrigger(int hash);
    void SetBool(const std::string& parameter, bool value);
    void SetBool(int hash, bool value);
    bool GetBool(const std::string& parameter) const;
    bool GetBool(int hash) const;
    void SetInteger(const std::string& parameter, int value);
    void SetInteger(int hash, int value);
    int GetInteger(const std::string& parameter) const;
    int GetInteger(int hash) const;
    void SetFloat(const std::string& parameter, float value);
    void SetFloat(int hash, float value);
    float GetFloat(const std::string& parameter) const;
    float GetFloat(int hash) const;
    /// Whether a trigger is set and not yet consumed by a transition.
    bool IsTriggerSet(const std::string& parameter) const;

    /// Jumps to a state at once (no cross-fade), at `normalizedTime` of its clip.
    void Play(const std::string& state, float normalizedTime = 0);
    /// The current state's name ("" without a controller).
    const std::string& currentStateName() const;
    bool IsInState(const std::string& state) const { return currentStateName() == state; }
    /// Seconds played in the current state × its speed, over the clip's length (1 = one pass).
    float normalizedTime() const;
    bool IsInTransition() const { return fade_ >= 0; }
    float playbackSpeed() const { return speed; }
    void SetSpeed(float s) { speed = s; }

    /// Steps the state machine by `deltaTime` seconds (speed applied) and poses the objects.
    void Advance(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

    /// Every animator enabled on an active object.
    static std::vector<Animator*> Enabled();
    /// For the animation phase: the Timeline on this object, or null. Found once while it lives.
    const Timeline* timeline() const;

private:
    /// One property group of one object that the clips animate, found once.
    struct Slot {
        Ref<Transform> target;
        std::string group;
        enum class Kind { Position, Euler, Scale, Other } kind = Kind::Other;
        const std::function<bool(GameObject&, const std::array<float, 4>&, unsigned)>* setter = nullptr;
    };
    /// A curve of a clip bound to its slot.
    struct Binding {
        Ref<Transform> target;
        int slot = -1;
        bool resolved = false;
        size_t segment = 0;  ///< where the curve was last sampled
    };
    /// What a frame writes to a slot.
    struct SlotPose {
        std::array<float, 4> value{}, previous{};
        unsigned mask = 0, previousMask = 0;
    };
    bool Ready();
    int Index(int hash, AnimatorParameterType type, const char* what) const;
    int IndexByName(const std::string& parameter, AnimatorParameterType type, const char* what) const;
    void Warn(const std::string& text) const;
    bool Holds(const AnimatorCondition& c) const;
    const AnimatorTransition* FindTransition() const;
    void Begin(const AnimatorTransition& t);
    void Pose();
    /// The slot of curve `i` of a clip, bound on first use; -1 when its object is missing.
    int SlotOf(const ClipCurve& curve, std::vector<Binding>& cache, size_t i);
    int FindOrAddSlot(Transform& target, const std::string& group);
    void Apply(Slot& slot, const SlotPose& pose);

    ObjectId controllerId_{};
    std::vector<float> values_;
    int state_ = -1;
    float time_ = 0;  ///< seconds into the current state, speed applied
    int previous_ = -1;
    float previousTime_ = 0;
    float fade_ = -1;  ///< 0..1 while cross-fading, else -1
    float fadeDuration_ = 0;
    std::vector<Binding> bindings_, previousBindings_;
    std::vector<Slot> slots_;
    std::vector<SlotPose> pose_;
    mutable Ref<Timeline> timeline_;
    mutable std::vector<std::string> warned_;
};

}  // namespace platform
