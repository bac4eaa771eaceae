// The physics phase of a frame: fixed steps from an accumulator, with the transforms pushed in
// before and the simulated poses pulled out after.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Frame.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsGroups.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Timeline.h"

namespace platform::detail {
namespace {

constexpr double kStep = PhysicsWorld::kFixedStep;
// Bodies without a timeline look for one again this often (frames): one added later by code
// is picked up without a search per body and step.
constexpr uint64_t kTimelineRecheckFrames = 30;

btTransform Lerp(const btTransform& a, const btTransform& b, btScalar t) {
    btVector3 p = a.getOrigin().lerp(b.getOrigin(), t);
    btQuaternion q = a.getRotation().slerp(b.getRotation(), t);
    return btTransform(q, p);
}

bool SamePose(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-12f) return false;
    for (int r = 0; r < 3; ++r)
        if ((a.getBasis()[r] - b.getBasis()[r]).length2() > 1e-12f) return false;
    return true;
}

}  // namespace

void PhysicsWorld::StepPhysics(float deltaTime) {
    ++frame_;
    Flush();
    const int steps = TakeSteps(deltaTime);
    PushTransforms(steps);
    Flush();
    if (steps > 0) ApplyTimeScales();
    stats_.bulletMicros = 0;
    for (int i = 0; i < steps; ++i) Step(i, steps);
    if (steps == 0) PlaceKinematicBodies();
    for (auto& b : bodies_) b->kinematicMoving = false;
    PullDynamicPoses();
    CountStats(steps);
    // Game code runs only now, with every pose written back and the step over.
    DeliverEvents();
}

void PhysicsWorld::Step(int index, int steps) {
    PrepareStep(index, steps);
    const auto start = std::chrono::steady_clock::now();
    world_->stepSimulation(kFixedStep, 0, kFixedStep);
    stats_.bulletMicros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    CheckBrokenJoints();
    CollectContacts();
}

void PhysicsWorld::CountStats(int steps) {
    stats_.steps = steps;
    stats_.bodies = static_cast<int>(bodies_.size());
    stats_.colliders = static_cast<int>(colliders_.size());
    stats_.joints = static_cast<int>(joints_.size());
    stats_.contactPairs = static_cast<int>(touching_.size());
    stats_.awakeBodies = 0;
    for (auto& b : bodies_) stats_.awakeBodies += b->inWorld && !b->kinematic && b->rb->isActive();
    stats_.broadphasePairs = broadphase_->getOverlappingPairCache()->getNumOverlappingPairs();
    stats_.constraints = world_->getNumConstraints();
}

int PhysicsWorld::TakeSteps(float deltaTime) {
    accumulator_ += std::max(0.0f, deltaTime);
    int steps = 0;
    // The tolerance absorbs float frame times that are a hair short of the step.
    while (accumulator_ + 1e-7 >= kStep && steps < maxStepsPerFrame) {
        accumulator_ -= kStep;
        ++steps;
    }
    // Time beyond the cap is dropped, backlog and all: catching up would make the next frame
    // slower still.
    if (accumulator_ + 1e-7 >= kStep) accumulator_ = 0;
    accumulator_ = std::max(0.0, accumulator_);
    return steps;
}

// ---- Transforms into Bullet ----------------------------------------------------------------------

void PhysicsWorld::PushTransforms(int steps) {
    for (auto& c : colliders_)
        if (!c->body && c->inWorld && c->transform->version() != c->syncedVersion) PushStatic(*c, steps);
    for (auto& b : bodies_)
        if (b->inWorld) PushBody(*b, steps);
}

void PhysicsWorld::PushStatic(ColliderRec& c, int steps) {
    Transform& t = *c.transform;
    c.syncedVersion = t.version();
    Frame f = FrameOf(t);
    if (ResidualChanged(f.residual, c.residual)) {
        BuildStatic(c);
        return;
    }
    btTransform pose = ToBt(f) * c.local;
    if (SamePose(pose, c.object->getWorldTransform())) return;
    c.object->setWorldTransform(pose);
    if (!c.mover && !c.trigger) BecomeMover(c);
    // A mover never sleeps, so a step works out its bounds anyway; without one, queries need them now.
    if (!c.mover || steps == 0) world_->updateSingleAabb(c.object.get());
    if (!c.mover) WakeTouching(c.object.get());
}

void PhysicsWorld::BecomeMover(ColliderRec& c) {
    // Its pairs stay as they were: the group is the moving one, the mask still a static object's.
    btCollisionObject& o = *c.object;
    world_->removeCollisionObject(&o);
    o.setCollisionFlags((o.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                        btCollisionObject::CF_KINEMATIC_OBJECT);
    o.forceActivationState(DISABLE_DEACTIVATION);
    world_->addCollisionObject(&o, kGroupKinematic, kMaskStatic);
    c.mover = true;
    WakeTouching(&o);
}

void PhysicsWorld::PushBody(BodyRec& b, int steps) {
    Transform& t = *b.transform;
    if (t.version() != b.syncedVersion) {
        Frame f = FrameOf(t);
        // A new scale needs new shapes; the rebuild also places the body where the transform is.
        if (ResidualChanged(f.residual, b.residual)) {
            MarkPending(b);
            return;
        }
        b.syncedVersion = t.version();
        btTransform pose = ToBt(f) * b.principal;
        btRigidBody& rb = *b.rb;
        if (b.kinematic && steps > 0) {
            // Moved over the coming steps, so bodies it pushes or carries feel its speed.
            b.kinematicFrom = rb.getWorldTransform();
            b.kinematicTo = pose;
            b.kinematicMoving = !SamePose(b.kinematicFrom, pose);
        } else if (!SamePose(pose, rb.getWorldTransform())) {
            // Set by code: a teleport, keeping the velocity.
            rb.setCenterOfMassTransform(pose);
            rb.setInterpolationWorldTransform(pose);
            b.previousPose = pose;
            if (!b.kinematic) rb.activate(true);
            PlaceBodyTriggers(b);
            // No step may follow this frame: queries must find the body where it now is.
            world_->updateSingleAabb(&rb);
        }
        // Re-parented: the write-back order may have to change.
        if (b.parent != t.parent()) bodyOrderDirty_ = true;
    }
    PushBodyChildren(b);
}

int PhysicsWorld::DepthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

void PhysicsWorld::PushBodyChildren(BodyRec& b) {
    // Colliders on child objects may move against their body (an animated limb of a kinematic
    // character); those on the body's own object cannot.
    if (!b.hasChildColliders) return;
    const Transform& bt = *b.transform;
    bool haveFrame = false;
    bool moved = false;
    Frame bodyFrame;
    for (ColliderRec* c : b.colliders) {
        const Transform& ct = *c->transform;
        if (&ct == &bt || ct.version() == c->syncedVersion || !c->built.shape) continue;
        c->syncedVersion = ct.version();
        if (ResidualChanged(FrameOf(ct).residual, c->residual)) {
            MarkPending(b);
            return;
        }
        if (!haveFrame) bodyFrame = FrameOf(bt);
        haveFrame = true;
        btTransform local = LocalInBody(bodyFrame, *c);
        if (SamePose(local, c->local)) continue;
        c->local = local;
        if (c->childIndex >= 0) b.compound->updateChildTransform(c->childIndex, b.principalInverse * local, true);
        moved = true;
        if (b.kinematic) continue;
        b.rb->activate(true);
    }
    if (moved) world_->updateSingleAabb(b.rb.get());
}

// ---- Steps ---------------------------------------------------------------------------------------

void PhysicsWorld::ApplyTimeScales() {
    // Only moving bodies follow their clock step by step: a kinematic body's speed is its
    // transform's, a released one takes its clock's scale when it is released, and a sleeping
    // one has no speed to scale (it catches up in the frame it wakes).
    for (auto& bp : bodies_) {
        BodyRec& b = *bp;
        if (!b.inWorld || b.kinematic || !b.rb->isActive()) continue;
        Rigidbody& r = *b.body;
        Timeline* tl = b.timeline.get();
        if (!tl && frame_ - b.timelineCheckedFrame >= kTimelineRecheckFrames) {
            tl = r.gameObject().GetComponent<Timeline>();
            b.timeline = Ref<Timeline>(tl);
            b.timelineCheckedFrame = frame_;
        }
        float s = tl ? std::max(0.0f, tl->timeScale()) : 1.0f;
        if (s != r.appliedTimeScale_) RescaleVelocity(b, s);
    }
}

void PhysicsWorld::RescaleVelocity(BodyRec& b, float to) {
    Rigidbody& r = *b.body;
    btRigidBody& rb = *b.rb;
    const float from = r.appliedTimeScale_;
    // Velocities in the timeline's own time; a paused clock kept them aside.
    glm::vec3 v = from > 0 ? ToGlm(rb.getLinearVelocity()) / from : r.pausedVelocity_;
    glm::vec3 w = from > 0 ? ToGlm(rb.getAngularVelocity()) / from : r.pausedAngularVelocity_;
    if (to > 0) {
        rb.setLinearVelocity(ToBt(v * to));
        rb.setAngularVelocity(ToBt(w * to));
    } else {
        r.pausedVelocity_ = v;
        r.pausedAngularVelocity_ = w;
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    r.appliedTimeScale_ = to;
    ApplyGravity(b);
    // Not woken: a body at rest stays at rest on any clock, and one that sleeps under slow motion
    // sleeps because it came to rest in its own time.
    ApplySleepThresholds(b);
}

void PhysicsWorld::PrepareStep(int index, int steps) {
    const btScalar t = btScalar(index + 1) / btScalar(steps);
    for (auto& bp : bodies_) {
        BodyRec& b = *bp;
        if (!b.inWorld) continue;
        btRigidBody& rb = *b.rb;
        if (b.kinematic) {
            // Bullet derives the kinematic velocity from the last pose to this one.
            if (b.kinematicMoving)
                rb.setWorldTransform(index + 1 == steps ? b.kinematicTo : Lerp(b.kinematicFrom, b.kinematicTo, t));
            if (b.hasTriggers) PlaceBodyTriggers(b);
            continue;
        }
        b.stepStartVelocity = ToGlm(rb.getLinearVelocity());
        if (b.body->interpolation_ == RigidbodyInterpolation::Interpolate) b.previousPose = rb.getWorldTransform();
        if (!rb.isActive()) continue;
        const float maxW = b.body->maxAngularVelocity_ * std::max(b.body->appliedTimeScale_, 0.0f);
        btScalar w2 = rb.getAngularVelocity().length2();
        if (maxW >= 0 && w2 > maxW * maxW) rb.setAngularVelocity(rb.getAngularVelocity() * (maxW / std::sqrt(w2)));
        if (b.hasTriggers) PlaceBodyTriggers(b);
    }
}

void PhysicsWorld::PlaceKinematicBodies() {
    // Without a step this frame a moved kinematic body is simply placed.
    for (auto& bp : bodies_) {
        BodyRec& b = *bp;
        if (!b.kinematicMoving) continue;
        b.rb->setWorldTransform(b.kinematicTo);
        b.rb->setInterpolationWorldTransform(b.kinematicTo);
        world_->updateSingleAabb(b.rb.get());
        if (b.hasTriggers) PlaceBodyTriggers(b);
    }
}

void PhysicsWorld::PlaceBodyTriggers(BodyRec& b) {
    const btTransform objectPose = b.rb->getWorldTransform() * b.principalInverse;
    for (ColliderRec* c : b.colliders)
        if (c->object) c->object->setWorldTransform(objectPose * c->local);
}

// ---- Poses out of Bullet -----------------------------------------------------------------------

void PhysicsWorld::PullDynamicPoses() {
    const btScalar alpha = static_cast<btScalar>(accumulator_ / kStep);
    for (auto& bp : bodies_) {
        BodyRec& b = *bp;
        if (b.kinematic || !b.inWorld) continue;
        Transform& t = *b.transform;
        const bool active = b.rb->isActive();
        // A sleeping body is written once more after it fell asleep, and whenever a parent's
        // write dragged its transform off its pose.
        if (!active && !b.wasActive && t.version() == b.syncedVersion) continue;
        b.wasActive = active;
        btTransform pose = b.rb->getWorldTransform();
        if (b.body->interpolation_ == RigidbodyInterpolation::Interpolate) pose = Lerp(b.previousPose, pose, alpha);
        btTransform objectPose = pose * b.principalInverse;
        WriteFrame(t, ToGlm(objectPose.getOrigin()), ToGlm(objectPose.getRotation()), b.residual);
        b.syncedVersion = t.version();
        if (b.hasTriggers) PlaceBodyTriggers(b);
    }
}

}  // namespace platform::detail
