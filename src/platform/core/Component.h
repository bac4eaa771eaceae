#pragma once
#include <functional>
#include <string>

#include "platform/core/Object.h"

namespace platform {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Routine;
class Component;
void Destroy(Component* component);

/// Something attached to a game object. All lifecycle hooks are optional; mark each one you
/// write `override` (the build refuses a hook that overrides nothing, such as a misspelt `Upadte`).
///
/// Fields: what content sets and what `Instantiate` copies is exactly what the type registers in
/// `static void RegisterFields(platform::Fields<T>&)`. A member that is not registered is not
/// copied: a clone starts with that member's default value (as constructed), whatever the
/// original held. Keep run-time state (timers, caches, handles found in Awake) unregistered on
/// purpose, and register everything a designer sets or a copy must keep.
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    /// The registered type name ("Rigidbody", "EnemyController"), or the C++ name when unregistered.
    std::string typeName() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    /// Whether `Awake` has run.
    bool awoken() const { return awoken_; }

    /// Once, when the object is first active in the hierarchy (or at once when added to an active one).
    virtual void Awake() {}
    /// Every time it becomes active and enabled.
    virtual void OnEnable() {}
    /// Every time it stops being active and enabled.
    virtual void OnDisable() {}
    /// When it is destroyed, if it had woken.
    virtual void OnDestroy() {}
    /// A new contact with another collider (physics). Delivered after the physics step.
    virtual void OnCollisionEnter(const Collision&) {}
    /// Another collider entered a trigger of this object, or this object entered one.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnApplicationQuit() {}

    /// Components that take part in Start/Update/LateUpdate say so.
    virtual bool isBehaviour() const { return false; }

private:
    friend class GameObject;
    friend class Engine;
    friend void Destroy(Component*);
    GameObject* gameObject_ = nullptr;  // the owner outlives its components
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledState_ = false;  // OnEnable ran and OnDisable has not
    bool destroyQueued_ = false;
};

/// A component with Start, Update and LateUpdate, delayed calls and routines.
class Behaviour : public Component {
public:
    bool isBehaviour() const final { return true; }

    /// Once, before the first Update, in the frame after it first became active and enabled.
    virtual void Start() {}
    virtual void Update();
    virtual void LateUpdate();

    /// Calls `fn` after `seconds` of scaled game time, under `callName` (for CancelInvoke).
    /// The call is dropped if this behaviour is destroyed first.
    void Invoke(const std::string& callName, float seconds, std::function<void()> fn);
    /// The same, then every `repeatSeconds` after that.
    void InvokeRepeating(const std::string& callName, float seconds, float repeatSeconds, std::function<void()> fn);
    void CancelInvoke(const std::string& callName);
    void CancelInvoke();
    bool IsInvoking(const std::string& callName) const;

    /// Runs `routine` at once up to its first wait; the engine resumes it after Update.
    /// Stopped when this behaviour is destroyed or its object deactivated.
    int StartRoutine(Routine routine);
    void StopRoutine(int id);
    void StopAllRoutines();

    bool started() const { return started_; }

private:
    friend class Engine;
    bool started_ = false;
    bool startQueued_ = false;
    int updateSlot_ = -1;
};

}  // namespace platform
