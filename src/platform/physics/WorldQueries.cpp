// Ray casts, sphere overlaps and closest points against the world.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayShapes.h"
#include "platform/physics/Rigidbody.h"

namespace platform::detail {
namespace {

// Collects hits, each filtered by layer and trigger setting before Bullet may shorten the ray.
class RayCollector : public btCollisionWorld::RayResultCallback {
public:
    RayCollector(const PhysicsWorld& world, int layerMask, bool nearestOnly, std::vector<RayHitRec>& hits)
        : world_(world), mask_(layerMask), nearestOnly_(nearestOnly), hits_(hits) {}

    // Bodies that take no part in contacts have an empty broadphase mask but are still found.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }

    // Bullet clips the rest of the ray to the returned fraction. A rejected hit returns the
    // current one unchanged, so a filtered collider cannot hide one behind it.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // A compound reports the child it hit as the "triangle" of its shape info.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* c = world_.ColliderAt(r.m_collisionObject, child);
        if (!c || !world_.Accepts(*c, mask_)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits_.push_back({r.m_hitFraction, c, n});
        // Asking for all hits leaves the ray at full length, so farther colliders are still
        // reported.
        if (!nearestOnly_) return m_closestHitFraction;
        // Shortening the ray lets Bullet skip what lies farther. Nearer hits can still follow, so
        // the list may hold several entries, which CastRay sorts and cuts to one.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        return r.m_hitFraction;
    }

private:
    const PhysicsWorld& world_;
    int mask_;
    bool nearestOnly_;
    std::vector<RayHitRec>& hits_;
};

class AabbCollector : public btBroadphaseAabbCallback {
public:
    explicit AabbCollector(std::vector<const btCollisionObject*>& out) : out_(out) {}
    // Gathers by bounds alone; OverlapSphere measures the true distance afterwards.
    bool process(const btBroadphaseProxy* proxy) override {
        out_.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

private:
    std::vector<const btCollisionObject*>& out_;
};

}  // namespace

// The mask has one bit per layer: 5 (binary 101) accepts layers 0 and 2. Layers outside 0 to 31
// are refused first, because shifting a 32-bit value by such an amount is undefined.
bool PhysicsWorld::Accepts(const ColliderRec& c, int layerMask) const {
    if (c.trigger && !queriesHitTriggers) return false;
    int layer = c.collider->gameObject().layer;
    if (layer < 0 || layer > 31) return false;
    return (static_cast<uint32_t>(layerMask) >> layer) & 1u;
}

// A collider with its own collision object takes that object's pose; one inside a body's compound
// combines the body's pose with its child transform. The identity fallback says nothing about
// position, so ClosestPoint rules that case out beforehand.
btTransform PhysicsWorld::ShapeWorldTransform(const ColliderRec& c) const {
    if (c.object) return c.object->getWorldTransform();
    if (c.body && c.childIndex >= 0)
        return c.body->rb->getWorldTransform() * c.body->compound->getChildTransform(c.childIndex);
    return btTransform::getIdentity();
}

float PhysicsWorld::RayReach(const glm::vec3& origin, float maxDistance) const {
    // An endless ray is cut where it leaves everything in the world: a finite, precise length.
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    float far = 0;
    for (int i = 0; i < 8; ++i) {
        // The low three bits of i pick the corner: i = 5 (binary 101) takes hi.x, lo.y and hi.z.
        glm::vec3 corner((i & 1 ? hi : lo).x(), (i & 2 ? hi : lo).y(), (i & 4 ? hi : lo).z());
        far = std::max(far, glm::length(corner - origin));
    }
    // The extra unit keeps a surface at the farthest corner off the very end of the ray. With that
    // corner 20 away, a maxDistance of 5 stays 5, while 1000 or infinity becomes 21.
    far += 1;
    return std::isfinite(maxDistance) ? std::min(maxDistance, far) : far;
}

void PhysicsWorld::FillHit(const ColliderRec& c, const glm::vec3& point, const glm::vec3& normal, float distance,
                           RaycastHit& hit) const {
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = Ref<Collider>(c.collider);
    hit.rigidbody = Ref<Rigidbody>(c.body ? c.body->body : nullptr);
    hit.transform = Ref<Transform>(&c.collider->transform());
}

int PhysicsWorld::CastRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                          bool nearestOnly, std::vector<RaycastHit>& out) {
    out.clear();
    Flush();
    const float len = glm::length(direction);
    // The negated comparisons refuse NaN as well as zero. The length test also guards the division
    // below; direction need not be a unit vector.
    if (!(len > 1e-12f) || !(maxDistance > 0) || colliders_.empty()) return 0;
    const glm::vec3 d = direction / len;
    const float reach = RayReach(origin, maxDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + d * reach);
    std::vector<RayHitRec>& hits = rayScratch_;
    hits.clear();
    RayCollector cb(*this, layerMask, nearestOnly, hits);
    RayTestWorld(*world_, from, to, cb);
    if (hits.empty()) return 0;
    // Nearest first; a collider met more than once (a triangle mesh) counts once, at its nearest.
    std::sort(hits.begin(), hits.end(), [](const RayHitRec& a, const RayHitRec& b) {
        // Ties go to the lower order value, so the result does not depend on the sequence in which
        // Bullet reported them.
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->order < b.collider->order;
    });
    if (nearestOnly) hits.resize(1);
    for (size_t i = 0; i < hits.size(); ++i) {
        const RayHitRec& h = hits[i];
        bool seen = false;
        for (size_t k = 0; k < i && !seen; ++k) seen = hits[k].collider == h.collider;
        if (seen) continue;
        glm::vec3 n = ToGlm(h.normal);
        float nl = glm::length(n);
        // A zero normal cannot be normalised, so it becomes the reverse of the ray. The next line
        // flips a normal that points along the ray, so the reported one never does.
        n = nl > 0 ? n / nl : -d;
        if (glm::dot(n, d) > 0) n = -n;
        RaycastHit& hit = out.emplace_back();
        // Fractions are relative to the cut length, not to maxDistance: 0.25 of a reach of 40 is a
        // distance of 10.
        FillHit(*h.collider, ToGlm(from.lerp(to, h.fraction)), n, h.fraction * reach, hit);
    }
    return static_cast<int>(out.size());
}

// The hit pointer may be null when only yes or no matters; on a miss it is left untouched.
bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                           RaycastHit* hit) {
    std::vector<RaycastHit>& out = hitScratch_;
    if (CastRay(origin, direction, maxDistance, layerMask, true, out) == 0) return false;
    if (hit) *hit = out.front();
    return true;
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                             std::vector<RaycastHit>& out) {
    return CastRay(origin, direction, maxDistance, layerMask, false, out);
}

// The broadphase first lists objects whose bounds touch the sphere's box, then each collider's
// closest point is measured. For radius 2 at the origin, a point at (2, 2, 2) is inside the box
// but 3.46 away, so it is dropped. Radius zero is allowed; a negative or NaN one gives an empty
// result.
std::vector<Ref<Collider>> PhysicsWorld::OverlapSphere(const glm::vec3& centre, float radius, int layerMask) {
    Flush();
    std::vector<Ref<Collider>> result;
    if (!(radius >= 0)) return result;
    std::vector<const btCollisionObject*> objects;
    AabbCollector cb(objects);
    broadphase_->aabbTest(ToBt(centre - glm::vec3(radius)), ToBt(centre + glm::vec3(radius)), cb);
    struct Found {
        float distance;
        ColliderRec* collider;
    };
    std::vector<Found> found;
    auto consider = [&](ColliderRec* c) {
        if (!c || !Accepts(*c, layerMask)) return;
        glm::vec3 p;
        if (!ClosestPoint(*c->collider, centre, p)) return;
        float dist = glm::length(p - centre);
        if (dist <= radius) found.push_back({dist, c});
    };
    for (const btCollisionObject* o : objects) {
        // Each child of a compound is looked up as its own collider, with its own layer and
        // distance.
        if (const btCollisionShape* s = o->getCollisionShape(); s->isCompound()) {
            int n = static_cast<const btCompoundShape*>(s)->getNumChildShapes();
            for (int i = 0; i < n; ++i) consider(ColliderAt(o, i));
        } else {
            consider(ColliderAt(o, -1));
        }
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider->order < b.collider->order;
    });
    for (const Found& f : found) result.emplace_back(f.collider->collider);
    return result;
}

bool PhysicsWorld::ClosestPoint(const Collider& c, const glm::vec3& point, glm::vec3& out) {
    Flush();
    const ColliderRec* rec = c.rec_;
    if (!rec || !rec->built.shape || (!rec->object && rec->childIndex < 0)) return false;
    const btTransform t = ShapeWorldTransform(*rec);
    // The shape is solved in its own space and the answer brought back to the world.
    const glm::vec3 local = ToGlm(t.invXform(ToBt(point)));
    out = ToGlm(t * ToBt(ClosestPointInShape(rec->built.geom, local)));
    return true;
}

}  // namespace platform::detail
