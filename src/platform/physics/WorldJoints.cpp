// Joints in the world: registering them, building their Bullet constraints between the bodies they
// join, their break thresholds, and removing the ones that broke.
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Frame.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Records.h"
#include "platform/physics/Rigidbody.h"

namespace platform::detail {

namespace {

// Bullet has a single threshold, so the weaker of the two limits applies. Force times step time
// gives an impulse: with a step of 0.02 s, 500 would become 10. Infinite or huge limits never
// break, and negative ones count as zero.
btScalar Threshold(const Joint& j) {
    float f = std::min(j.breakForce(), j.breakTorque());
    // Bullet breaks on the impulse of one solver row per step.
    if (!std::isfinite(f) || f >= 1e30f) return SIMD_INFINITY;
    return std::max(0.0f, f) * PhysicsWorld::kFixedStep;
}

// Multiplying on the right turns the frame about its own X axis, the twist axis, and leaves its
// origin in place.
btTransform Rotated(const btTransform& frame, float twistDegrees) {
    btQuaternion twist(btVector3(1, 0, 0), btRadians(twistDegrees));
    return btTransform(frame.getRotation() * twist, frame.getOrigin());
}

}  // namespace

void PhysicsWorld::MarkPending(JointRec& j) {
    anyPending_ = true;
    // The flag keeps a joint from entering the list twice.
    if (j.pending) return;
    j.pending = true;
    pendingJoints_.push_back(&j);
}

void PhysicsWorld::Register(Joint& j) {
    if (j.rec_) return;
    auto rec = std::make_unique<JointRec>();
    rec->joint = &j;
    j.rec_ = rec.get();
    MarkPending(*rec);
    joints_.push_back(std::move(rec));
}

void PhysicsWorld::Unregister(Joint& j) {
    JointRec* rec = j.rec_;
    if (!rec) return;
    // The constraint leaves the world before it is freed, and the record leaves the pending list
    // before EraseOwned drops it, so neither list keeps a dangling pointer.
    if (rec->constraint) world_->removeConstraint(rec->constraint.get());
    rec->constraint.reset();
    EraseOne(pendingJoints_, rec);
    j.rec_ = nullptr;
    EraseOwned(joints_, rec);
}

void PhysicsWorld::JointChanged(Joint& j) {
    if (JointRec* rec = j.rec_) MarkPending(*rec);
}

void PhysicsWorld::JointBodies(const JointRec& j, BodyRec*& a, BodyRec*& b, bool& toWorld) const {
    const Joint& jt = *j.joint;
    Rigidbody* ra = jt.gameObject().GetComponent<Rigidbody>();
    a = ra ? ra->rec_ : nullptr;
    // Tests the id, not the live object: a connected body that was destroyed still has an id, so
    // the joint does not turn into one fixed to the world.
    toWorld = !jt.connectedBody_.id();
    Rigidbody* rb = jt.connectedBody_.get();
    b = rb ? rb->rec_ : nullptr;
}

bool PhysicsWorld::JointStale(const JointRec& j) const {
    if (j.pending || j.joint->broken_) return false;
    BodyRec *a, *b;
    bool toWorld;
    JointBodies(j, a, b, toWorld);
    const btRigidBody* ra = a ? a->rb.get() : nullptr;
    const btRigidBody* rb = b ? b->rb.get() : nullptr;
    // An unbuilt joint is stale only once the bodies it needs are there.
    if (!j.constraint) return ra && (toWorld || rb);
    // The build numbers catch a body that was rebuilt, even at the same address.
    return ra != j.a || rb != j.b || (a && a->build != j.aBuild) || (b && b->build != j.bBuild);
}

// Takes the old constraint down first, so each early return leaves the joint unbuilt, with a and b
// null.
void PhysicsWorld::BuildJoint(JointRec& j) {
    if (j.constraint) world_->removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.a = j.b = nullptr;
    Joint& jt = *j.joint;
    if (jt.broken_) return;
    BodyRec *a, *b;
    bool toWorld;
    JointBodies(j, a, b, toWorld);
    if (!a) {
        if (!jt.gameObject().GetComponent<Rigidbody>() && !j.warned)
            Log::Warning(jt.typeName() + " on '" + jt.gameObject().name + "' needs a Rigidbody on the same object");
        j.warned = true;
        return;
    }
    // A connected body that is gone (or not in the world) leaves the joint holding nothing.
    if ((!toWorld && !b) || b == a) return;
    // The relative pose is captured once per connected body. A rebuild therefore keeps the
    // original rest pose rather than the one the bodies have drifted to.
    if (!jt.captured_ || jt.capturedFor_ != jt.connectedBody_.id()) jt.CaptureRelativePose();
    // Moves the joint's pose from the object frame into the frame of the Bullet body. For a joint
    // to the world the connected pose is used as it is.
    btTransform frameA = a->principalInverse * ToBt(jt.own_.position, jt.own_.rotation);
    btTransform connected = ToBt(jt.connected_.position, jt.connected_.rotation);
    btTransform frameB = toWorld ? connected : b->principalInverse * connected;
    btRigidBody& rbB = toWorld ? btTypedConstraint::getFixedBody() : *b->rb;
    if (auto* cj = dynamic_cast<CharacterJoint*>(&jt)) {
        // Limits may come in either order. With -20 and 70 the frame turns by 25 degrees and the
        // twist span becomes 45 to either side.
        float low = std::min(cj->lowTwistLimit, cj->highTwistLimit);
        float high = std::max(cj->lowTwistLimit, cj->highTwistLimit);
        // Bullet's twist range is symmetric: centre it between the two limits.
        auto cone = std::make_unique<btConeTwistConstraint>(*a->rb, rbB, Rotated(frameA, (low + high) * 0.5f), frameB);
        auto span = [](float deg) { return btRadians(std::clamp(std::abs(deg), 0.5f, 179.0f)); };
        cone->setLimit(span(cj->swing2Limit), span(cj->swing1Limit), span((high - low) * 0.5f));
        j.constraint = std::move(cone);
    } else {
        j.constraint = std::make_unique<btFixedConstraint>(*a->rb, rbB, frameA, frameB);
    }
    j.constraint->setBreakingImpulseThreshold(Threshold(jt));
    // The second argument switches off collisions between the joined bodies, hence the negation.
    world_->addConstraint(j.constraint.get(), !jt.enableCollision_);
    a->rb->activate(true);
    if (b) b->rb->activate(true);
    j.a = a->rb.get();
    j.b = b ? b->rb.get() : nullptr;
    // Remembered for JointStale, which compares them with the current bodies.
    j.aBuild = a->build;
    j.bBuild = b ? b->build : 0;
}

// Changes the limit in place; a joint not built yet gets it in BuildJoint.
void PhysicsWorld::UpdateBreakThreshold(Joint& j) {
    if (JointRec* rec = j.rec_; rec && rec->constraint) rec->constraint->setBreakingImpulseThreshold(Threshold(j));
}

// A constraint refers to its bodies, so it has to go before the body does. The joints are marked
// pending to be built again.
void PhysicsWorld::DropConstraintsOf(const btRigidBody* rb) {
    for (auto& j : joints_) {
        if (!j->constraint || (j->a != rb && j->b != rb)) continue;
        world_->removeConstraint(j->constraint.get());
        j->constraint.reset();
        j->a = j->b = nullptr;
        MarkPending(*j);
    }
}

void PhysicsWorld::CheckBrokenJoints() {
    for (auto& j : joints_) {
        // Bullet disables a constraint whose impulse passes the threshold, which is the sign of a
        // break here.
        if (!j->constraint || j->constraint->isEnabled()) continue;
        // A broken joint leaves the world at once; its component goes at the end of the frame.
        world_->removeConstraint(j->constraint.get());
        j->constraint.reset();
        j->a = j->b = nullptr;
        // Until the component is gone, this flag keeps JointStale and BuildJoint from bringing the
        // joint back.
        j->joint->broken_ = true;
        Destroy(j->joint);
    }
}

}  // namespace platform::detail
