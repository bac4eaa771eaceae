#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Frame.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsGroups.h"
#include "platform/physics/Records.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Timeline.h"

namespace platform::detail {

PhysicsWorld* PhysicsWorld::current_ = nullptr;

namespace {

// Bullet shapes and objects carry the id of their component, never a pointer to it.
template <class BulletThing>
void Tag(BulletThing& thing, ObjectId id) {
    thing.setUserIndex(static_cast<int>(id.index));
    thing.setUserIndex2(static_cast<int>(id.generation));
}

float Friction(const Collider& c) {
    const PhysicMaterial* m = c.material().get();
    return m ? m->dynamicFriction : 0.6f;
}

float Bounciness(const Collider& c) {
    const PhysicMaterial* m = c.material().get();
    return m ? m->bounciness : 0.0f;
}

// Per-second drag to the fraction of speed Bullet takes away per second: v(t) = v0 * e^(-drag t).
btScalar Damping(float drag) { return std::clamp(1 - std::exp(-std::max(0.0f, drag)), 0.0f, 0.999f); }

// The mix of two surfaces: the average, as content authors expect from friction values.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

}  // namespace

void OrderedDispatcher::releaseManifold(btPersistentManifold* manifold) {
    // Moved to the end with the rest closing up behind it, where Bullet's own release takes it
    // out without moving another.
    const int last = m_manifoldsPtr.size() - 1;
    for (int i = manifold->m_index1a; i < last; ++i) {
        m_manifoldsPtr[i] = m_manifoldsPtr[i + 1];
        m_manifoldsPtr[i]->m_index1a = i;
    }
    m_manifoldsPtr[last] = manifold;
    manifold->m_index1a = last;
    btCollisionDispatcher::releaseManifold(manifold);
}

DynamicsWorld::DynamicsWorld(PhysicsWorld& owner, btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                             btCollisionConfiguration* c)
    : btDiscreteDynamicsWorld(d, b, s, c), owner_(owner) {}

void DynamicsWorld::performDiscreteCollisionDetection() {
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    if (!owner_.ignored_.empty()) owner_.FilterIgnoredContacts();
}

// ---- Lifetime ----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<OrderedDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<DynamicsWorld>(*this, dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(ToBt(gravity_));
    // Static objects are moved only by us, and we update their bounds then; Bullet need not
    // recompute every sleeping and static box each step.
    world_->setForceUpdateAllAabbs(false);
    // Bullet hands the solver its contact records sorted by island only, so the order within an
    // island could follow records elsewhere, even ones without a contact, which come and go with
    // more than the bodies' poses: one seed played differently from one process start to the
    // next. Told to, it leaves the empty ones out and sorts the rest, and the pairs, by proxy ids.
    world_->getDispatchInfo().m_deterministicOverlappingPairs = true;
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    current_ = this;
    AdoptExisting();
}

PhysicsWorld::~PhysicsWorld() {
    // Bullet's world would touch every object still in it while it is torn down, so empty it first.
    for (auto& j : joints_) {
        if (j->constraint) world_->removeConstraint(j->constraint.get());
        j->constraint.reset();
        if (j->joint) j->joint->rec_ = nullptr;
    }
    for (auto& b : bodies_) {
        RemoveBodyFromWorld(*b);
        if (b->body) b->body->rec_ = nullptr;
    }
    for (auto& c : colliders_) {
        RemoveColliderObject(*c);
        if (c->collider) c->collider->rec_ = nullptr;
    }
    joints_.clear();
    bodies_.clear();
    colliders_.clear();
    if (current_ == this) current_ = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return current_; }

void PhysicsWorld::AdoptExisting() {
    // Physics may be installed after objects were made; those that are already awake join now.
    if (!Engine::exists()) return;
    std::vector<Component*> all;
    for (GameObject* root : Engine::Get().LiveRoots())
        for (Component* c : root->GetComponentsInChildren<Component>()) all.push_back(c);
    auto awake = [](Component* c) { return c->awoken() && c->isActiveAndEnabled(); };
    for (Component* c : all)
        if (auto* r = dynamic_cast<Rigidbody*>(c); r && awake(c) && !r->rec_) Register(*r);
    for (Component* c : all)
        if (auto* x = dynamic_cast<Collider*>(c); x && awake(c) && !x->rec_) Register(*x);
    for (Component* c : all)
        if (auto* j = dynamic_cast<Joint*>(c); j && awake(c) && !j->rec_) Register(*j);
}

// ---- Registration ------------------------------------------------------------------------------

void PhysicsWorld::MarkPending(ColliderRec& c) {
    anyPending_ = true;
    if (c.pending) return;
    c.pending = true;
    pendingColliders_.push_back(&c);
}

void PhysicsWorld::MarkPending(BodyRec& b) {
    anyPending_ = true;
    if (b.pending) return;
    b.pending = true;
    pendingBodies_.push_back(&b);
}

BodyRec* PhysicsWorld::OwnerBodyOf(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* r = t->gameObject().GetComponent<Rigidbody>(); r && r->rec_) return r->rec_;
    return nullptr;
}

void PhysicsWorld::AttachCollider(ColliderRec& c, BodyRec* body) {
    c.body = body;
    c.childIndex = -1;
    if (body) {
        body->colliders.push_back(&c);
        MarkPending(*body);
    } else {
        MarkPending(c);
    }
}

void PhysicsWorld::Register(Collider& c) {
    if (c.rec_) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = &c;
    rec->transform = &c.transform();
    rec->order = nextOrder_++;
    c.rec_ = rec.get();
    ColliderRec* r = rec.get();
    colliders_.push_back(std::move(rec));
    AttachCollider(*r, OwnerBodyOf(c));
}

void PhysicsWorld::DetachFromBody(ColliderRec& c) {
    BodyRec* b = c.body;
    if (!b) return;
    // The compound holds this collider's shape: it is emptied now and rebuilt before anything
    // reads the world again.
    WakeTouching(b->rb.get());
    RemoveBodyFromWorld(*b);
    ResetCompound(*b);
    for (ColliderRec* x : b->colliders) x->childIndex = -1;
    EraseOne(b->colliders, &c);
    c.body = nullptr;
    MarkPending(*b);
}

void PhysicsWorld::Unregister(Collider& c) {
    ColliderRec* rec = c.rec_;
    if (!rec) return;
    if (rec->object) WakeTouching(rec->object.get());
    DetachFromBody(*rec);
    RemoveColliderObject(*rec);
    EraseOne(pendingColliders_, rec);
    c.rec_ = nullptr;
    EraseOwned(colliders_, rec);
}

void PhysicsWorld::ShapeChanged(Collider& c) {
    ColliderRec* rec = c.rec_;
    if (!rec) return;
    if (rec->body) MarkPending(*rec->body);
    else MarkPending(*rec);
}

void PhysicsWorld::Register(Rigidbody& r) {
    if (r.rec_) return;
    auto rec = std::make_unique<BodyRec>();
    rec->body = &r;
    rec->transform = &r.transform();
    rec->order = nextOrder_++;
    rec->compound = std::make_unique<btCompoundShape>(false);
    btRigidBody::btRigidBodyConstructionInfo info(r.isKinematic_ ? 0 : r.mass_, nullptr, rec->compound.get());
    rec->rb = std::make_unique<btRigidBody>(info);
    Tag(*rec->rb, r.id());
    if (!r.isKinematic_) {
        rec->rb->setLinearVelocity(ToBt(r.velocity_));
        rec->rb->setAngularVelocity(ToBt(r.angularVelocity_));
    }
    BodyRec* b = rec.get();
    r.rec_ = b;
    bodies_.push_back(std::move(rec));
    bodyOrderDirty_ = true;
    // Colliders below that moved with a body further up (or were static) now move with this one.
    for (Collider* c : r.gameObject().GetComponentsInChildren<Collider>()) {
        ColliderRec* cr = c->rec_;
        if (!cr || cr->body == b || OwnerBodyOf(*c) != b) continue;
        if (cr->body) DetachFromBody(*cr);
        RemoveColliderObject(*cr);
        EraseOne(pendingColliders_, cr);
        cr->pending = false;
        AttachCollider(*cr, b);
    }
    MarkPending(*b);
    for (auto& j : joints_)
        if (&j->joint->gameObject() == &r.gameObject() || j->joint->connectedBody_.id() == r.id()) MarkPending(*j);
}

void PhysicsWorld::Unregister(Rigidbody& r) {
    BodyRec* b = r.rec_;
    if (!b) return;
    r.velocity_ = ToGlm(b->rb->getLinearVelocity());
    r.angularVelocity_ = ToGlm(b->rb->getAngularVelocity());
    WakeTouching(b->rb.get());
    DropConstraintsOf(b->rb.get());
    RemoveBodyFromWorld(*b);
    r.rec_ = nullptr;
    std::vector<ColliderRec*> orphans = std::move(b->colliders);
    b->colliders.clear();
    ResetCompound(*b);
    for (ColliderRec* c : orphans) {
        RemoveColliderObject(*c);
        AttachCollider(*c, OwnerBodyOf(*c->collider));
    }
    EraseOne(pendingBodies_, b);
    EraseOwned(bodies_, b);
}

void PhysicsWorld::SettingsChanged(Rigidbody& r) {
    if (BodyRec* b = r.rec_) MarkPending(*b);
}

// ---- Building ----------------------------------------------------------------------------------

void PhysicsWorld::Flush() {
    if (!anyPending_ && !bodyOrderDirty_) return;
    // Building a body can make joints stale; a few rounds settle everything.
    for (int round = 0; anyPending_ && round < 4; ++round) {
        anyPending_ = false;
        auto bodies = std::move(pendingBodies_);
        pendingBodies_.clear();
        for (BodyRec* b : bodies) {
            b->pending = false;
            BuildBody(*b);
        }
        auto statics = std::move(pendingColliders_);
        pendingColliders_.clear();
        for (ColliderRec* c : statics) {
            c->pending = false;
            if (!c->body) BuildStatic(*c);
        }
        // Only a rebuilt body makes a joint stale; bodies that leave drop their joints themselves.
        if (!bodies.empty()) MarkStaleJoints(bodies);
        auto joints = std::move(pendingJoints_);
        pendingJoints_.clear();
        for (JointRec* j : joints) {
            j->pending = false;
            BuildJoint(*j);
        }
    }
    if (bodyOrderDirty_) SortBodiesByDepth();
}

void PhysicsWorld::MarkStaleJoints(const std::vector<BodyRec*>& rebuilt) {
    auto touchesRebuilt = [&rebuilt](const JointRec& j) {
        for (const BodyRec* b : rebuilt)
            if (b->rb.get() == j.a || b->rb.get() == j.b) return true;
        return false;
    };
    // A joint in the world holds its two bodies; only one of those can have made it stale. The
    // others are waiting for a body and must look for theirs.
    for (auto& j : joints_)
        if ((!j->constraint || touchesRebuilt(*j)) && JointStale(*j)) MarkPending(*j);
}

void PhysicsWorld::SortBodiesByDepth() {
    // Parents write their pose back before their children, or a child would be dragged off its
    // own simulated pose by its parent's write.
    for (auto& b : bodies_) {
        b->depth = DepthOf(b->body->transform());
        b->parent = b->body->transform().parent();
    }
    std::stable_sort(bodies_.begin(), bodies_.end(), [](const auto& x, const auto& y) {
        return x->depth != y->depth ? x->depth < y->depth : x->order < y->order;
    });
    bodyOrderDirty_ = false;
}

void PhysicsWorld::ResetCompound(BodyRec& b) {
    auto empty = std::make_unique<btCompoundShape>(false);
    b.rb->setCollisionShape(empty.get());
    b.compound = std::move(empty);
}

void PhysicsWorld::RemoveBodyFromWorld(BodyRec& b) {
    for (ColliderRec* c : b.colliders) RemoveColliderObject(*c);
    if (!b.inWorld) return;
    world_->removeRigidBody(b.rb.get());
    b.inWorld = false;
}

void PhysicsWorld::RemoveColliderObject(ColliderRec& c) {
    if (c.object && c.inWorld) world_->removeCollisionObject(c.object.get());
    c.inWorld = false;
    c.object.reset();
}

bool PhysicsWorld::BuildColliderShape(ColliderRec& c, bool onBody) {
    Collider& col = *c.collider;
    Frame f = FrameOf(col.transform());
    c.built = BuildShape(col.shape(), f.residual, onBody);
    c.residual = f.residual;
    c.trigger = col.isTrigger();
    c.syncedVersion = col.transform().version();
    c.childIndex = -1;
    if (!c.built.shape) {
        if (!c.warned)
            Log::Warning("Collider '" + col.gameObject().name + "' (" + col.typeName() +
                         ") has no geometry and takes no part in physics");
        c.warned = true;
        return false;
    }
    Tag(*c.built.shape, col.id());
    return true;
}

btTransform PhysicsWorld::LocalInBody(const Frame& bodyFrame, const ColliderRec& c) const {
    Frame cf = FrameOf(c.collider->transform());
    return ToBt(bodyFrame).inverseTimes(ToBt(cf)) * c.built.local;
}

void PhysicsWorld::BuildBody(BodyRec& b) {
    Rigidbody& r = *b.body;
    Transform& t = r.transform();
    const bool wasBuilt = b.build > 0;
    const btTransform oldObjectPose = b.rb->getWorldTransform() * b.principalInverse;
    if (b.inWorld) WakeTouching(b.rb.get());
    RemoveBodyFromWorld(b);
    const Frame f = FrameOf(t);
    b.residual = f.residual;
    std::vector<ColliderRec*> solids = BuildBodyShapes(b, f);
    btVector3 inertia = BuildCompound(b, solids);
    SetMotion(b, inertia);
    // A body rebuilt while the game did not move it keeps its simulated pose (its transform may
    // show an interpolated one).
    const btTransform objectPose = wasBuilt && b.syncedVersion == t.version() ? oldObjectPose : ToBt(f);
    PlaceBody(b, objectPose * b.principal, solids);
    AddBodyToWorld(b);
}

std::vector<ColliderRec*> PhysicsWorld::BuildBodyShapes(BodyRec& b, const Frame& bodyFrame) {
    const Transform& t = b.body->transform();
    std::sort(b.colliders.begin(), b.colliders.end(),
              [](const ColliderRec* x, const ColliderRec* y) { return x->order < y->order; });
    std::vector<ColliderRec*> solids;
    b.hasTriggers = false;
    b.hasChildColliders = false;
    for (ColliderRec* c : b.colliders) {
        if (&c->collider->transform() != &t) b.hasChildColliders = true;
        if (!BuildColliderShape(*c, true)) continue;
        c->local = LocalInBody(bodyFrame, *c);
        if (c->trigger) b.hasTriggers = true;
        else solids.push_back(c);
    }
    return solids;
}

bool PhysicsWorld::LoneSolid(const BodyRec& b, const std::vector<ColliderRec*>& solids) const {
    // Colliders on child objects can move against the body, which only a compound's child can.
    return solids.size() == 1 && !b.hasChildColliders && !solids.front()->built.shape->isCompound();
}

btVector3 PhysicsWorld::BuildCompound(BodyRec& b, const std::vector<ColliderRec*>& solids) {
    const float mass = b.body->mass_;
    auto compound = std::make_unique<btCompoundShape>(solids.size() > 8);
    std::vector<btScalar> masses;
    float volume = 0;
    for (ColliderRec* c : solids) volume += c->built.volume;
    for (ColliderRec* c : solids) {
        c->childIndex = compound->getNumChildShapes();
        compound->addChildShape(c->local, c->built.shape.get());
        masses.push_back(volume > 0 ? mass * c->built.volume / volume : mass / solids.size());
    }
    btVector3 inertia(0, 0, 0);
    b.principal.setIdentity();
    if (LoneSolid(b, solids)) {
        // One shape on the body's own object: its own frame is the principal one, and Bullet gets
        // the shape itself, sparing every contact and bound the compound's extra level.
        ColliderRec& c = *solids.front();
        b.principal = c.local;
        compound->updateChildTransform(c.childIndex, btTransform::getIdentity(), false);
        compound->recalculateLocalAabb();
        c.built.shape->calculateLocalInertia(mass, inertia);
        b.principalInverse = b.principal.inverse();
        b.rb->setCollisionShape(c.built.shape.get());
        b.compound = std::move(compound);
        return inertia;
    }
    if (!solids.empty()) {
        compound->calculatePrincipalAxisTransform(masses.data(), b.principal, inertia);
        for (ColliderRec* c : solids)
            compound->updateChildTransform(c->childIndex, b.principal.inverse() * c->local, false);
        compound->recalculateLocalAabb();
    } else {
        // A body without solid colliders still needs a sane inertia: a half-metre ball's.
        inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
    }
    b.principalInverse = b.principal.inverse();
    b.rb->setCollisionShape(compound.get());
    b.compound = std::move(compound);
    return inertia;
}

void PhysicsWorld::SetMotion(BodyRec& b, const btVector3& inertia) {
    const Rigidbody& r = *b.body;
    btRigidBody& rb = *b.rb;
    int flags =
        rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (r.isKinematic_) {
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setCollisionFlags(flags);
        rb.setMassProps(r.mass_, inertia);
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
    }
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.kinematic = r.isKinematic_;
}

void PhysicsWorld::PlaceBody(BodyRec& b, const btTransform& pose, const std::vector<ColliderRec*>& solids) {
    const Rigidbody& r = *b.body;
    btRigidBody& rb = *b.rb;
    rb.setCenterOfMassTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    rb.setDamping(Damping(r.drag_), Damping(r.angularDrag_));
    ApplySleepThresholds(b);
    rb.setFriction(solids.empty() ? 0.6f : Friction(*solids.front()->collider));
    rb.setRestitution(solids.empty() ? 0.0f : Bounciness(*solids.front()->collider));
    rb.updateInertiaTensor();
    b.kinematicMoving = false;
    b.previousPose = pose;
}

void PhysicsWorld::AddBodyToWorld(BodyRec& b) {
    const Rigidbody& r = *b.body;
    const Transform& t = r.transform();
    const int group = b.kinematic ? kGroupKinematic : kGroupDynamic;
    const int mask = !r.detectCollisions_ ? 0 : b.kinematic ? kMaskKinematic : kMaskDynamic;
    world_->addRigidBody(b.rb.get(), group, mask);
    b.inWorld = true;
    b.syncedVersion = t.version();
    b.wasActive = true;
    ++b.build;
    if (!b.timeline) {
        b.timeline = Ref<Timeline>(t.gameObject().GetComponent<Timeline>());
        b.timelineCheckedFrame = frame_;
    }
    ApplyGravity(b);
    for (ColliderRec* c : b.colliders)
        if (c->trigger && c->built.shape) AddTriggerObject(*c, b, r.detectCollisions_);
    // A rebuild keeps the body's place in the write-back order unless it moved in the hierarchy.
    if (b.parent != t.parent() || b.depth != DepthOf(t)) bodyOrderDirty_ = true;
}

void PhysicsWorld::AddTriggerObject(ColliderRec& c, BodyRec& b, bool detect) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c.built.shape.get());
    obj->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
    Tag(*obj, c.collider->id());
    obj->forceActivationState(DISABLE_DEACTIVATION);
    obj->setWorldTransform(b.rb->getWorldTransform() * b.principalInverse * c.local);
    obj->setIgnoreCollisionCheck(b.rb.get(), true);
    b.rb->setIgnoreCollisionCheck(obj.get(), true);
    world_->addCollisionObject(obj.get(), kGroupTriggerBody, detect ? kMaskTriggerBody : 0);
    c.object = std::move(obj);
    c.inWorld = true;
}

void PhysicsWorld::BuildStatic(ColliderRec& c) {
    RemoveColliderObject(c);
    c.mover = false;
    if (!BuildColliderShape(c, false)) return;
    Collider& col = *c.collider;
    c.local = c.built.local;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c.built.shape.get());
    obj->setWorldTransform(ToBt(FrameOf(col.transform())) * c.local);
    obj->setCollisionFlags(c.trigger
                               ? btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT
                               : btCollisionObject::CF_STATIC_OBJECT);
    obj->setFriction(Friction(col));
    obj->setRestitution(Bounciness(col));
    Tag(*obj, col.id());
    // Static objects never need simulating; one that is moved has its bounds updated by us.
    obj->forceActivationState(ISLAND_SLEEPING);
    world_->addCollisionObject(obj.get(), c.trigger ? kGroupTriggerStatic : kGroupStatic,
                               c.trigger ? kMaskTriggerStatic : kMaskStatic);
    c.object = std::move(obj);
    c.inWorld = true;
    WakeTouching(c.object.get());
}

// ---- Settings ----------------------------------------------------------------------------------

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    gravity_ = g;
    world_->setGravity(ToBt(g));
    for (auto& b : bodies_) {
        ApplyGravity(*b);
        b->rb->activate(true);
    }
}

void PhysicsWorld::ApplyGravity(BodyRec& b) {
    const Rigidbody& r = *b.body;
    // A body on a slower clock falls on the same path, slower: velocities scale with the clock,
    // accelerations with its square.
    float s = r.appliedTimeScale_;
    glm::vec3 g = r.useGravity_ && !r.isKinematic_ ? gravity_ * (s * s) : glm::vec3(0);
    b.rb->setGravity(ToBt(g));
}

void PhysicsWorld::ApplySleepThresholds(BodyRec& b) {
    // In the body's own time, so that a slow clock neither puts a moving body to sleep nor keeps a
    // resting one awake; a stopped clock keeps its bodies awake for the moment it runs again.
    const float s = b.body->appliedTimeScale_;
    b.rb->setSleepingThresholds(kSleepSpeed * s, kSleepAngularSpeed * s);
}

void PhysicsWorld::WakeTouching(const btCollisionObject* o) {
    // A body resting on something that moves or goes away must not hang in the air asleep.
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == o   ? m->getBody1()
                                         : m->getBody1() == o ? m->getBody0()
                                                              : nullptr;
        if (!other || other->isStaticOrKinematicObject()) continue;
        const_cast<btCollisionObject*>(other)->activate(true);
    }
}

}  // namespace platform::detail
