#pragma once
#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace platform {

class Timeline;

/// The time-scaled rigid-body wrapper of a timeline: game code sets kinematic, gravity and
/// velocity through it, and the body then moves at the pace of the timeline's clock.
/// The physics module supplies the implementation (`Timeline::rigidbody()` is null without it).
class TimelineRigidbody {
public:
    virtual ~TimelineRigidbody() = default;
    virtual bool isKinematic() const = 0;
    virtual void SetKinematic(bool kinematic) = 0;
    virtual bool useGravity() const = 0;
    virtual void SetUseGravity(bool gravity) = 0;
    /// In timeline time: the velocity the body would have at a time scale of 1.
    virtual glm::vec3 velocity() const = 0;
    virtual void SetVelocity(const glm::vec3& v) = 0;
    virtual glm::vec3 angularVelocity() const = 0;
    virtual void SetAngularVelocity(const glm::vec3& v) = 0;
};

/// Makes the wrapper for a timeline's object; installed by the physics module.
using TimelineRigidbodyFactory = std::unique_ptr<TimelineRigidbody> (*)(Timeline& owner);

/// Binds an object to a global clock by key: its frame time is the engine's scaled frame time
/// times the clock chain's scale.
class Timeline : public Component {
public:
    std::string globalClockKey = "Root";

    static void RegisterFields(Fields<Timeline>& f) { f.Add("globalClockKey", &Timeline::globalClockKey); }

    virtual float timeScale() const;
    float deltaTime() const;
    void SetGlobalClockKey(const std::string& key) { globalClockKey = key; }

    /// The wrapper for this object's rigid body; null when there is none or no physics.
    TimelineRigidbody* rigidbody();

    static void SetRigidbodyFactory(TimelineRigidbodyFactory f);

private:
    std::unique_ptr<TimelineRigidbody> body_;
};

/// Follows a parent timeline instead of a clock of its own.
class TimelineChild : public Timeline {
public:
    Ref<Timeline> parent;
    static void RegisterFields(Fields<TimelineChild>& f);
    float timeScale() const override;
};

/// Registers Timeline and TimelineChild. Idempotent.
void RegisterTimeTypes();

}  // namespace platform
