/*
 * Holds a body's settings and turns forces, torques and explosions into velocity changes. While
 * rec_ is null, velocities live in the component's own fields; with a record they are read from
 * and written to the Bullet body, and changed settings are passed on to PhysicsWorld. OnEnable and
 * OnDisable register and unregister the body there. The force calls end in ApplyVelocityChange,
 * which skips kinematic bodies, and pose queries go through EnsureBuilt first so that a pending
 * record is flushed before it is read.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Frame.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/time/Timeline.h"

namespace platform {

using detail::PhysicsWorld;
using detail::ToBt;
using detail::ToGlm;

namespace {
constexpr float kStep = PhysicsWorld::kFixedStep;
}

// Covers destruction while a record is still held; the world may already be gone, hence the second
// check.
Rigidbody::~Rigidbody() {
    if (rec_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(*this);
}

// The negated comparison also catches NaN. NaN, infinity, zero and negative masses become 1, while
// a tiny positive one such as 0.00001 is raised to 1e-4. This has to come before Register.
void Rigidbody::OnEnable() {
    // Content writes the fields directly; a mass of zero or less would divide by zero later.
    if (!(mass_ >= 1e-4f) || !std::isfinite(mass_)) mass_ = std::isfinite(mass_) && mass_ > 0 ? 1e-4f : 1.0f;
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(*this);
}

void Rigidbody::SettingsChanged() {
    if (!rec_) return;
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SettingsChanged(*this);
}

void Rigidbody::SetMass(float kg) {
    // Unlike in OnEnable, zero and negative values become 1e-4 here; only NaN and infinity give 1.
    mass_ = std::isfinite(kg) ? std::max(kg, 1e-4f) : 1.0f;
    SettingsChanged();
}

void Rigidbody::SetDrag(float drag) {
    // With 0 as the first argument, std::max also turns NaN into 0; swapping the arguments would
    // let it through.
    drag_ = std::max(0.0f, drag);
    SettingsChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(0.0f, drag);
    SettingsChanged();
}

void Rigidbody::SetUseGravity(bool gravity) {
    useGravity_ = gravity;
    if (!rec_) return;
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->ApplyGravity(*rec_);
    // Bullet does not integrate a sleeping body, so without this the new gravity would show only
    // after something else woke it.
    WakeUp();
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Without this return, a repeated call with the same value would wipe the body's velocity.
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    // A kinematic body's speed was the speed of its transform; set free, it starts from rest, at
    // the pace of its clock from now on.
    velocity_ = angularVelocity_ = glm::vec3(0);
    // The fields and the Bullet body are both cleared, since velocity() reads one or the other
    // depending on rec_.
    if (rec_) {
        rec_->rb->setLinearVelocity(btVector3(0, 0, 0));
        rec_->rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (!kinematic) {
        const Timeline* clock = gameObject().GetComponent<Timeline>();
        appliedTimeScale_ = clock ? std::max(0.0f, clock->timeScale()) : 1.0f;
    }
    SettingsChanged();
}

void Rigidbody::SetDetectCollisions(bool detect) {
    if (detectCollisions_ == detect) return;
    detectCollisions_ = detect;
    SettingsChanged();
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation mode) { interpolation_ = mode; }

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    maxAngularVelocity_ = std::max(0.0f, radiansPerSecond);
}

glm::vec3 Rigidbody::velocity() const { return rec_ ? ToGlm(rec_->rb->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (!rec_) {
        velocity_ = v;
        return;
    }
    rec_->rb->setLinearVelocity(ToBt(v));
    WakeUp();
}

glm::vec3 Rigidbody::angularVelocity() const { return rec_ ? ToGlm(rec_->rb->getAngularVelocity()) : angularVelocity_; }

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (!rec_) {
        angularVelocity_ = w;
        return;
    }
    rec_->rb->setAngularVelocity(ToBt(w));
    WakeUp();
}

void Rigidbody::EnsureBuilt() const {
    // A body added or changed this frame is built on first use, so what it reports is current.
    if (!rec_ || !rec_->pending) return;
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Flush();
}

glm::vec3 Rigidbody::position() const {
    EnsureBuilt();
    if (!rec_) return transform().position();
    // Bullet places a body's origin at its centre of mass; principalInverse leads from that frame
    // back to the object's. worldCenterOfMass needs no such step.
    return ToGlm((rec_->rb->getWorldTransform() * rec_->principalInverse).getOrigin());
}

glm::quat Rigidbody::rotation() const {
    EnsureBuilt();
    if (!rec_) return detail::FrameOf(transform()).rotation;
    return ToGlm((rec_->rb->getWorldTransform() * rec_->principalInverse).getRotation());
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    EnsureBuilt();
    if (!rec_) return transform().position();
    return ToGlm(rec_->rb->getCenterOfMassPosition());
}

// Works with or without a record, since the getters and setters choose where the velocity lives.
// With a record even a zero change wakes the body, because both setters call WakeUp.
void Rigidbody::ApplyVelocityChange(const glm::vec3& dv, const glm::vec3& dw) {
    // Nothing pushes a kinematic body; its transform alone moves it.
    if (isKinematic_) return;
    SetVelocity(velocity() + dv);
    SetAngularVelocity(angularVelocity() + dw);
}

// Without a dynamic record there is no usable tensor, so the inertia is taken as 0.1 times the
// mass about every axis: an impulse of 1 on 2 kg gives 1 / 0.2 = 5 rad/s.
glm::vec3 Rigidbody::InverseInertiaTimes(const glm::vec3& angularImpulse) const {
    EnsureBuilt();
    if (rec_ && !rec_->kinematic) return ToGlm(rec_->rb->getInvInertiaTensorWorld() * ToBt(angularImpulse));
    return angularImpulse / (0.1f * mass_);
}

// Force and Acceleration add one fixed step's worth of velocity at once and leave nothing running,
// so a lasting push needs a call for each step. An Impulse of 10 on 2 kg adds 5 m/s.
void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: ApplyVelocityChange(force * (kStep / mass_), glm::vec3(0)); break;
        case ForceMode::Acceleration: ApplyVelocityChange(force * kStep, glm::vec3(0)); break;
        case ForceMode::Impulse: ApplyVelocityChange(force / mass_, glm::vec3(0)); break;
        case ForceMode::VelocityChange: ApplyVelocityChange(force, glm::vec3(0)); break;
    }
}

// Only Force and Impulse go through the inertia; the other two modes turn any body by the same
// amount.
void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: ApplyVelocityChange(glm::vec3(0), InverseInertiaTimes(torque * kStep)); break;
        case ForceMode::Acceleration: ApplyVelocityChange(glm::vec3(0), torque * kStep); break;
        case ForceMode::Impulse: ApplyVelocityChange(glm::vec3(0), InverseInertiaTimes(torque)); break;
        case ForceMode::VelocityChange: ApplyVelocityChange(glm::vec3(0), torque); break;
    }
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& point, ForceMode mode) {
    // Every mode becomes the impulse it amounts to; mass-free modes scale by the mass so that the
    // linear change is independent of it while the turn stays consistent with it.
    glm::vec3 impulse = force;
    // A VelocityChange of 3 on 2 kg becomes an impulse of 6; dividing by the mass below gives 3
    // again, while the turn uses the full 6.
    switch (mode) {
        case ForceMode::Force: impulse = force * kStep; break;
        case ForceMode::Acceleration: impulse = force * (kStep * mass_); break;
        case ForceMode::Impulse: break;
        case ForceMode::VelocityChange: impulse = force * mass_; break;
    }
    // The turn depends on the offset from the centre of mass: a force whose line passes through it
    // has a zero cross product and does not spin the body.
    glm::vec3 arm = point - worldCenterOfMass();
    ApplyVelocityChange(impulse / mass_, InverseInertiaTimes(glm::cross(arm, impulse)));
}

void Rigidbody::AddExplosionForce(float strength, const glm::vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (isKinematic_) return;
    glm::vec3 closest = ClosestPointOnBody(centre);
    float distance = glm::length(closest - centre);
    if (radius > 0 && distance >= radius) return;
    // Strength 100 with radius 10 and a closest point 4 away gives 1 - 0.4 = 0.6, a push of 60. A
    // radius of zero or less skips both cutoff and fall-off.
    float falloff = radius > 0 ? 1 - distance / radius : 1;
    // Lowering the origin tilts the push upwards; the fall-off above still uses the real centre.
    glm::vec3 origin = centre - glm::vec3(0, upwardsModifier, 0);
    glm::vec3 dir = closest - origin;
    // A body whose closest point is the centre itself is pushed out through its middle.
    if (glm::length(dir) < 1e-6f) dir = worldCenterOfMass() - origin;
    // A last resort when the centre of mass coincides with the origin too, since normalizing a
    // zero vector would give NaN.
    if (glm::length(dir) < 1e-6f) dir = glm::vec3(0, 1, 0);
    AddForceAtPosition(glm::normalize(dir) * (strength * falloff), closest, mode);
}

glm::vec3 Rigidbody::ClosestPointOnBody(const glm::vec3& point) const {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w || !rec_) return worldCenterOfMass();
    // Pending changes are applied first, so the collider list and shapes read below are current.
    w->Flush();
    // Stays the answer when the body has only triggers or ClosestPoint fails for its solid
    // colliders.
    glm::vec3 best = worldCenterOfMass();
    float bestD = std::numeric_limits<float>::max();
    for (const detail::ColliderRec* c : rec_->colliders) {
        if (c->trigger) continue;
        glm::vec3 p;
        if (!w->ClosestPoint(*c->collider, point, p)) continue;
        float d = glm::length(p - point);
        if (d < bestD) {
            bestD = d;
            best = p;
        }
    }
    return best;
}

bool Rigidbody::IsSleeping() const {
    EnsureBuilt();
    return rec_ && rec_->rb->getActivationState() == ISLAND_SLEEPING;
}

// Forced activation also restarts Bullet's deactivation timer, so the body does not drop back to
// sleep at once.
void Rigidbody::WakeUp() {
    if (rec_ && !rec_->kinematic) rec_->rb->activate(true);
}

// Writes to the Bullet body directly because SetVelocity would wake it. Clearing the speeds keeps
// old motion from resuming when it wakes.
void Rigidbody::Sleep() {
    if (!rec_ || rec_->kinematic) return;
    rec_->rb->setLinearVelocity(btVector3(0, 0, 0));
    rec_->rb->setAngularVelocity(btVector3(0, 0, 0));
    rec_->rb->setActivationState(ISLAND_SLEEPING);
}

// Binds the members themselves, so values written this way bypass the setters and their clamping;
// OnEnable repairs only the mass.
void Rigidbody::RegisterFields(Fields<Rigidbody>& f) {
    f.Add("mass", &Rigidbody::mass_);
    f.Add("drag", &Rigidbody::drag_);
    f.Add("angularDrag", &Rigidbody::angularDrag_);
    f.Add("useGravity", &Rigidbody::useGravity_);
    f.Add("isKinematic", &Rigidbody::isKinematic_);
    f.Add("detectCollisions", &Rigidbody::detectCollisions_);
    f.Add("interpolation", &Rigidbody::interpolation_);
    f.Add("maxAngularVelocity", &Rigidbody::maxAngularVelocity_);
}

}  // namespace platform
