#pragma once
// The one physics world over Bullet, as an engine system: the records of the colliders, bodies and
// joints that are in it, the fixed-step loop with the transform sync, contact events and queries.
// Internal to platform/physics, its tests and its benchmark; game code uses the components and
// the Physics facade.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Frame.h"
#include "platform/physics/PairSet.h"
#include "platform/physics/Shapes.h"

namespace platform {
class Collider;
class Joint;
class Rigidbody;
class Timeline;
}  // namespace platform

namespace platform::detail {

struct BodyRec;

/// A collider in the world: static (own object) or one shape of a body (a compound child, or an
/// object of its own when it is a trigger).
struct ColliderRec {
    Collider* collider = nullptr;    // valid while registered
    Transform* transform = nullptr;  // the collider's, kept for the per-frame sync
    BodyRec* body = nullptr;         // null: static
    uint32_t order = 0;              // registration sequence: ties, pair keys
    BuiltShape built;
    std::unique_ptr<btCollisionObject> object;  // static collider or trigger
    bool trigger = false;
    int childIndex = -1;  // in the body's compound
    // The shape frame in the owner's object frame (static: its own object; body: the body's object).
    btTransform local = btTransform::getIdentity();
    glm::mat3 residual{1};
    uint64_t syncedVersion = 0;
    bool pending = false;
    bool inWorld = false;
    bool warned = false;
    // A static collider the game moves (a walker's capsule): kinematic in Bullet, so that it moves
    // among the moving objects and wakes what it touches as it goes.
    bool mover = false;
};

/// A rigid body in the world.
struct BodyRec {
    Rigidbody* body = nullptr;       // valid while registered
    Transform* transform = nullptr;  // the body's, kept for the per-frame sync
    uint32_t order = 0;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRec*> colliders;
    // The centre-of-mass frame in the object's frame: Bullet's body pose is object frame * principal.
    btTransform principal = btTransform::getIdentity();
    btTransform principalInverse = btTransform::getIdentity();
    glm::mat3 residual{1};
    uint64_t syncedVersion = 0;
    uint32_t build = 0;  // bumps on every rebuild; joints re-frame on a change
    int depth = 0;
    const Transform* parent = nullptr;  // when the order was last worked out
    bool pending = false;
    bool inWorld = false;
    bool kinematic = false;  // as built
    bool hasTriggers = false;
    bool hasChildColliders = false;  // colliders on objects below the body's own
    // Per phase.
    bool kinematicMoving = false;
    btTransform kinematicFrom, kinematicTo;
    btTransform previousPose;  // for interpolation
    glm::vec3 stepStartVelocity{0};
    bool wasActive = true;
    Ref<Timeline> timeline;
    uint64_t timelineCheckedFrame = 0;
};

struct JointRec {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    const btRigidBody* a = nullptr;
    const btRigidBody* b = nullptr;
    uint32_t aBuild = 0, bBuild = 0;
    bool pending = false;
    bool warned = false;
};

/// A new contact or trigger overlap found in a step, delivered after the phase.
struct ContactEvent {
    Ref<Collider> a, b;
    bool trigger = false;
    glm::vec3 velocityA{0}, velocityB{0};
    std::vector<ContactPoint> contactsForA;  // normals from b towards a
};

/// One hit of a ray before it becomes a RaycastHit.
struct RayHitRec {
    btScalar fraction;
    ColliderRec* collider;
    btVector3 normal;
};

/// Counts of the last phase, for tests and the benchmark.
struct PhysicsStats {
    int steps = 0;
    int bodies = 0;
    int colliders = 0;
    int joints = 0;
    int contactPairs = 0;
    /// Dynamic bodies Bullet simulated in the last step (not asleep).
    int awakeBodies = 0;
    /// Pairs the broadphase handed to the narrowphase, and the constraints the solver saw.
    int broadphasePairs = 0;
    int constraints = 0;
    /// Time spent inside Bullet's stepSimulation in the last phase, microseconds.
    double bulletMicros = 0;
};

class PhysicsWorld;

/// Bullet's dispatcher, keeping its contact manifolds in the order they were made. Bullet fills a
/// released manifold's slot with the last one, so the order would follow the order in which pairs
/// part, which is the broadphase's rather than the bodies'. Kept in order, the manifolds of one
/// pair of objects (a compound's children) stay in order through the solver's sort by ids.
class OrderedDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    void releaseManifold(btPersistentManifold* manifold) override;
};

/// Bullet's world with one addition: contacts between colliders told to ignore each other are
/// dropped right after the narrowphase, before the solver or our events see them.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(PhysicsWorld& owner, btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                  btCollisionConfiguration* c);
    void performDiscreteCollisionDetection() override;

private:
    PhysicsWorld& owner_;
};

class PhysicsWorld final : public EngineSystem {
public:
    static constexpr float kFixedStep = 1.0f / 60.0f;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of the running engine, or null without physics.
    static PhysicsWorld* Current();

    void StepPhysics(float deltaTime) override;

    // Components enter and leave; changes are brought into Bullet by Flush.
    void Register(Collider& c);
    void Unregister(Collider& c);
    void ShapeChanged(Collider& c);
    void Register(Rigidbody& r);
    void Unregister(Rigidbody& r);
    void SettingsChanged(Rigidbody& r);
    void Register(Joint& j);
    void Unregister(Joint& j);
    void JointChanged(Joint& j);
    /// A collider is gone for good: its ignore pairs go too.
    void Forget(const Collider& c);
    /// Brings every pending change into Bullet (before steps and queries).
    void Flush();

    // Queries.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                 RaycastHit* hit);
    int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                   std::vector<RaycastHit>& out);
    std::vector<Ref<Collider>> OverlapSphere(const glm::vec3& centre, float radius, int layerMask);
    /// False (and `out` untouched) when the collider is not in the world.
    bool ClosestPoint(const Collider& c, const glm::vec3& point, glm::vec3& out);
    void SetIgnore(const Collider& a, const Collider& b, bool ignore);
    bool IsIgnored(const Collider& a, const Collider& b) const;

    // Settings.
    bool queriesHitTriggers = true;
    /// Enough for a frame of 1/10 s (six steps) with room for jitter: a phone down to 10 fps still
    /// simulates every step of its time; only longer stalls are cut.
    static constexpr int kDefaultMaxStepsPerFrame = 8;
    int maxStepsPerFrame = kDefaultMaxStepsPerFrame;
    glm::vec3 gravity() const { return gravity_; }
    void SetGravity(const glm::vec3& g);

    const PhysicsStats& stats() const { return stats_; }
    /// Sets the gravity of a body from its settings and time scale.
    void ApplyGravity(BodyRec& b);
    /// Speeds below which a body comes to rest (m/s, rad/s), in its clock's time.
    static constexpr float kSleepSpeed = 0.2f;
    static constexpr float kSleepAngularSpeed = 0.25f;
    void ApplySleepThresholds(BodyRec& b);
    /// The collider of a Bullet object (the child of a compound); null once it is gone.
    ColliderRec* ColliderAt(const btCollisionObject* o, int childIndex) const;
    /// Whether queries with `layerMask` see `c`.
    bool Accepts(const ColliderRec& c, int layerMask) const;
    static int DepthOf(const Transform& t);

    /// A joint's break force changed: the threshold follows at once.
    void UpdateBreakThreshold(Joint& j);

private:
    friend class DynamicsWorld;
    struct PairKeyHash {
        size_t operator()(const std::pair<uint64_t, uint64_t>& k) const {
            return std::hash<uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
        }
    };

    // Building.
    void AdoptExisting();
    void BuildBody(BodyRec& b);
    /// The shapes of the body's colliders, placed in its frame; the solid ones, in order.
    std::vector<ColliderRec*> BuildBodyShapes(BodyRec& b, const Frame& bodyFrame);
    /// Whether the body's one solid can stand for it in Bullet, without a compound around it.
    bool LoneSolid(const BodyRec& b, const std::vector<ColliderRec*>& solids) const;
    /// The solids in one compound about the centre of mass; the inertia of the whole.
    btVector3 BuildCompound(BodyRec& b, const std::vector<ColliderRec*>& solids);
    /// Kinematic or dynamic, as the component says.
    void SetMotion(BodyRec& b, const btVector3& inertia);
    /// The body's centre-of-mass pose, damping and surface.
    void PlaceBody(BodyRec& b, const btTransform& pose, const std::vector<ColliderRec*>& solids);
    void AddBodyToWorld(BodyRec& b);
    bool BuildColliderShape(ColliderRec& c, bool onBody);
    btTransform LocalInBody(const Frame& bodyFrame, const ColliderRec& c) const;
    void AddTriggerObject(ColliderRec& c, BodyRec& b, bool detect);
    void BuildStatic(ColliderRec& c);
    void BuildJoint(JointRec& j);
    void JointBodies(const JointRec& j, BodyRec*& a, BodyRec*& b, bool& toWorld) const;
    bool JointStale(const JointRec& j) const;
    /// Marks the joints that `rebuilt` bodies made stale.
    void MarkStaleJoints(const std::vector<BodyRec*>& rebuilt);
    void ResetCompound(BodyRec& b);
    void RemoveBodyFromWorld(BodyRec& b);
    void RemoveColliderObject(ColliderRec& c);
    void DropConstraintsOf(const btRigidBody* rb);
    void AttachCollider(ColliderRec& c, BodyRec* body);
    void DetachFromBody(ColliderRec& c);
    BodyRec* OwnerBodyOf(const Collider& c) const;
    void MarkPending(ColliderRec& c);
    void MarkPending(BodyRec& b);
    void MarkPending(JointRec& j);
    void WakeTouching(const btCollisionObject* o);

    // The phase.
    int TakeSteps(float deltaTime);
    void Step(int index, int steps);
    void CountStats(int steps);
    void PushTransforms(int steps);
    void PushStatic(ColliderRec& c, int steps);
    void BecomeMover(ColliderRec& c);
    void PushBody(BodyRec& b, int steps);
    void PushBodyChildren(BodyRec& b);
    void ApplyTimeScales();
    void RescaleVelocity(BodyRec& b, float to);
    void PrepareStep(int index, int steps);
    void PlaceKinematicBodies();
    void PlaceBodyTriggers(BodyRec& b);
    void CheckBrokenJoints();
    void CollectContacts();
    void AddEvent(const btPersistentManifold& m, const ColliderRec& a, const ColliderRec& b);
    btVector3 ContactVelocity(const ColliderRec& c) const;
    void FilterIgnoredContacts();
    void PullDynamicPoses();
    void DeliverEvents();
    void DeliverTrigger(const ContactEvent& e);
    void DeliverCollision(const ContactEvent& e);
    void SortBodiesByDepth();

    // Queries.
    int CastRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask, bool nearestOnly,
                std::vector<RaycastHit>& out);
    btTransform ShapeWorldTransform(const ColliderRec& c) const;
    void FillHit(const ColliderRec& c, const glm::vec3& point, const glm::vec3& normal, float distance,
                 RaycastHit& hit) const;
    float RayReach(const glm::vec3& origin, float maxDistance) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<OrderedDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<DynamicsWorld> world_;

    std::vector<std::unique_ptr<ColliderRec>> colliders_;
    std::vector<std::unique_ptr<BodyRec>> bodies_;
    std::vector<std::unique_ptr<JointRec>> joints_;
    std::vector<ColliderRec*> pendingColliders_;
    std::vector<BodyRec*> pendingBodies_;
    std::vector<JointRec*> pendingJoints_;
    bool anyPending_ = false;
    bool bodyOrderDirty_ = true;
    uint32_t nextOrder_ = 1;

    glm::vec3 gravity_{0, -9.81f, 0};
    double accumulator_ = 0;
    uint64_t frame_ = 0;

    // Contact pairs touching after the last step, by the colliders' registration order.
    PairSet touching_;
    PairSet scratchPairs_;
    std::vector<ContactEvent> events_;
    std::vector<RayHitRec> rayScratch_;
    std::vector<RaycastHit> hitScratch_;

    std::unordered_set<std::pair<uint64_t, uint64_t>, PairKeyHash> ignored_;
    std::unordered_map<uint64_t, int> ignoreCount_;

    PhysicsStats stats_;
    static PhysicsWorld* current_;
};

}  // namespace platform::detail
