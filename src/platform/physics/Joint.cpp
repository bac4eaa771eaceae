/*
 * Captures the relative pose a joint has to hold and keeps the physics world informed of the
 * joint. SetConnectedBody captures at once; otherwise the first OnEnable does so, before
 * registering. The same world frame is stored twice, relative to the own object and to the
 * connected side.
 */
#include "platform/physics/Joint.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Frame.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

using detail::PhysicsWorld;

namespace {

// Expresses a world pose in frame `f` by undoing its translation, then its rotation: with `f`
// unrotated at (1, 0, 0), position (3, 0, 0) becomes (2, 0, 0). The residual is not applied, so
// offsets stay in world lengths whatever the object's scale.
Joint::Anchor Relative(const detail::Frame& f, const glm::vec3& position, const glm::quat& rotation) {
    glm::quat inv = glm::inverse(f.rotation);
    return {inv * (position - f.position), glm::normalize(inv * rotation)};
}

}  // namespace

Joint::~Joint() {
    if (rec_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(*this);
}

Joint::Anchor Joint::WorldAnchor() const {
    detail::Frame f = detail::FrameOf(transform());
    return {f.position, f.rotation};
}

void Joint::CaptureRelativePose() {
    Anchor j = WorldAnchor();
    own_ = Relative(detail::FrameOf(transform()), j.position, j.rotation);
    // With no connected body the world is the other side, and the world pose is already relative
    // to it.
    connected_ = j;
    if (connectedBody_.id()) {
        Rigidbody* other = connectedBody_.get();
        // Leaves before captured_ is set, so the next OnEnable tries again.
        if (!other) return;
        connected_ = Relative(detail::FrameOf(other->transform()), j.position, j.rotation);
    }
    captured_ = true;
    capturedFor_ = connectedBody_.id();
}

void Joint::SetConnectedBody(Ref<Rigidbody> body) {
    connectedBody_ = body;
    // Cleared first, so that a capture that fails does not leave the former pose marked as
    // captured.
    captured_ = false;
    CaptureRelativePose();
    Changed();
}

void Joint::SetBreakForce(float newtons) {
    breakForce_ = newtons;
    if (rec_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->UpdateBreakThreshold(*this);
}

void Joint::SetBreakTorque(float newtonMetres) {
    breakTorque_ = newtonMetres;
    if (rec_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->UpdateBreakThreshold(*this);
}

void Joint::SetEnableCollision(bool enable) {
    enableCollision_ = enable;
    Changed();
}

void Joint::Changed() {
    if (!rec_) return;
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->JointChanged(*this);
}

void Joint::RegisterFields(Fields<Joint>& f) {
    f.Add("connectedBody", &Joint::connectedBody_);
    f.Add("breakForce", &Joint::breakForce_);
    f.Add("breakTorque", &Joint::breakTorque_);
    f.Add("enableCollision", &Joint::enableCollision_);
    f.Add("enablePreprocessing", &Joint::enablePreprocessing_);
}

void Joint::OnEnable() {
    // A joint loaded from content meets its connected body here for the first time.
    if (!captured_) CaptureRelativePose();
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(*this);
}

void Joint::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(*this);
}

}  // namespace platform
