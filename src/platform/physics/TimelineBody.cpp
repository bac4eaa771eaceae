// The time-scaled rigid-body wrapper of a timeline. Velocities go in and out in the timeline's own
// time; the physics world turns them into world speeds with the clock's scale, and follows the
// scale when it changes (see PhysicsWorld::ApplyTimeScales).
#include "platform/physics/TimelineBody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

TimelineBody::TimelineBody(Timeline& owner) : owner_(&owner) {}

Rigidbody* TimelineBody::Body() const {
    Timeline* t = owner_.get();
    if (!t) return nullptr;
    Rigidbody* b = t->gameObject().GetComponent<Rigidbody>();
    // The body follows this timeline from now on, even if it was added after the body.
    if (b && b->rec_ && !b->rec_->timeline) b->rec_->timeline = Ref<Timeline>(t);
    return b;
}

bool TimelineBody::isKinematic() const {
    Rigidbody* b = Body();
    return b && b->isKinematic();
}

void TimelineBody::SetKinematic(bool kinematic) {
    if (Rigidbody* b = Body()) b->SetKinematic(kinematic);
}

bool TimelineBody::useGravity() const {
    Rigidbody* b = Body();
    return b && b->useGravity();
}

void TimelineBody::SetUseGravity(bool gravity) {
    if (Rigidbody* b = Body()) b->SetUseGravity(gravity);
}

glm::vec3 TimelineBody::velocity() const {
    Rigidbody* b = Body();
    if (!b) return glm::vec3(0);
    float s = b->appliedTimeScale_;
    return s > 0 ? b->velocity() / s : b->pausedVelocity_;
}

void TimelineBody::SetVelocity(const glm::vec3& v) {
    Rigidbody* b = Body();
    if (!b) return;
    float s = b->appliedTimeScale_;
    if (s > 0) {
        b->SetVelocity(v * s);
        return;
    }
    b->pausedVelocity_ = v;
    b->SetVelocity(glm::vec3(0));
}

glm::vec3 TimelineBody::angularVelocity() const {
    Rigidbody* b = Body();
    if (!b) return glm::vec3(0);
    float s = b->appliedTimeScale_;
    return s > 0 ? b->angularVelocity() / s : b->pausedAngularVelocity_;
}

void TimelineBody::SetAngularVelocity(const glm::vec3& w) {
    Rigidbody* b = Body();
    if (!b) return;
    float s = b->appliedTimeScale_;
    if (s > 0) {
        b->SetAngularVelocity(w * s);
        return;
    }
    b->pausedAngularVelocity_ = w;
    b->SetAngularVelocity(glm::vec3(0));
}

std::unique_ptr<TimelineRigidbody> TimelineBody::Make(Timeline& owner) {
    if (!owner.gameObject().GetComponent<Rigidbody>()) return nullptr;
    return std::make_unique<TimelineBody>(owner);
}

}  // namespace platform
