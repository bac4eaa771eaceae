#pragma once
#include <memory>

#include "platform/time/Timeline.h"

namespace platform {

class Rigidbody;

/// The physics side of `Timeline::rigidbody()`: sets kinematic, gravity and velocity of the
/// timeline's object's Rigidbody, velocities in timeline time. Finds the body anew on every call,
/// so it is safe when the body is removed or replaced.
class TimelineBody final : public TimelineRigidbody {
public:
    explicit TimelineBody(Timeline& owner);

    bool isKinematic() const override;
    void SetKinematic(bool kinematic) override;
    bool useGravity() const override;
    void SetUseGravity(bool gravity) override;
    glm::vec3 velocity() const override;
    void SetVelocity(const glm::vec3& v) override;
    glm::vec3 angularVelocity() const override;
    void SetAngularVelocity(const glm::vec3& w) override;

    /// The factory installed into Timeline: null while the object has no Rigidbody.
    static std::unique_ptr<TimelineRigidbody> Make(Timeline& owner);

private:
    Rigidbody* Body() const;
    Ref<Timeline> owner_;
};

}  // namespace platform
