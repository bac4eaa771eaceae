/*
 * Finds where a segment enters spheres, boxes and capsules by solving for the crossing directly,
 * and leaves other shapes to Bullet. RayTestWorld sends a RayWalk through the broadphase; for an
 * object it meets, process either calls Bullet's rayTestSingle or uses Test, which moves the
 * segment into the shape's space, asks RayPrimitive and reports to the caller's callback.
 * Distances are fractions of the segment, not lengths, so directions stay unnormalized in the
 * shape formulas. The callback's closest fraction is shared by the tests and limits what later
 * ones accept.
 */
#include "platform/physics/RayShapes.h"

#include <algorithm>
#include <cmath>

namespace platform::detail {
namespace {

/// The first entry of the segment into a sphere of `radius` about `centre`.
bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& centre, btScalar radius, btScalar& t,
               btVector3& n) {
    const btVector3 m = o - centre;
    // Zero on the surface and positive outside, so a start exactly on the surface counts as
    // inside.
    const btScalar c = m.length2() - radius * radius;
    if (c <= 0) return false;  // starts inside
    const btScalar a = d.length2();
    const btScalar b = m.dot(d);
    // From outside, b >= 0 means the segment moves away or sideways; a zero-length segment must
    // also stop here, before the division by a.
    if (b >= 0 || a <= 0) return false;
    // The quadratic is a*t*t + 2*b*t + c = 0, so the usual factors 2 and 4 cancel. With o =
    // (-3,0,0), d = (4,0,0) and radius 1 about the origin: a = 16, b = -12, c = 8, disc = 16, t =
    // (12 - 4) / 16 = 0.5, at (-1,0,0).
    const btScalar disc = b * b - a * c;
    if (disc < 0) return false;
    t = (-b - std::sqrt(disc)) / a;
    n = (m + d * t) / radius;
    return true;
}

// Cuts the line into the interval it spends between each pair of faces and intersects the three.
// The latest entry is the hit, and its axis names the face. A start on a face counts as inside.
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& half, btScalar& t, btVector3& n) {
    btScalar enter = -SIMD_INFINITY, leave = SIMD_INFINITY;
    int axis = -1;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(o[i]) > half[i]) inside = false;
        // Nearly parallel to this pair of faces: dividing would blow up, and the segment is either
        // outside them for good or not limited by them.
        if (std::fabs(d[i]) < btScalar(1e-12)) {
            if (std::fabs(o[i]) > half[i]) return false;
            continue;
        }
        btScalar t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        // The strict comparison lets the lower axis keep a tie, so a hit on an edge or corner
        // still gets a single face normal.
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    // A negative entry means the box lies behind the start; axis stays -1 when the direction is
    // almost zero on all three axes.
    if (inside || axis < 0 || enter < 0) return false;
    t = enter;
    n.setZero();
    n[axis] = d[axis] > 0 ? -1 : 1;
    return true;
}

/// A capsule along `axis`: a cylinder of `radius` between -halfHeight and +halfHeight, capped by spheres.
bool RayCapsule(const btVector3& o, const btVector3& d, int axis, btScalar radius, btScalar halfHeight, btScalar& t,
                btVector3& n) {
    btVector3 up(0, 0, 0);
    up[axis] = 1;
    const btVector3 top = up * halfHeight, bottom = -top;
    // Inside: closer to the core segment than the radius.
    const btScalar along = std::clamp(o[axis], -halfHeight, halfHeight);
    if ((o - up * along).length2() <= radius * radius) return false;
    bool hit = false;
    btScalar best = SIMD_INFINITY;
    // The side: the ray's part across the axis meets a circle.
    const btVector3 oc = o - up * o[axis], dc = d - up * d[axis];
    // Close to zero when the segment runs along the axis; then only the caps can be entered.
    const btScalar a = dc.length2();
    if (a > btScalar(1e-12)) {
        const btScalar b = oc.dot(dc), c = oc.length2() - radius * radius;
        const btScalar disc = b * b - a * c;
        // With c <= 0 the start is within the endless cylinder but past one end, so a cap is the
        // only way in.
        if (disc >= 0 && c > 0 && b < 0) {
            const btScalar ts = (-b - std::sqrt(disc)) / a;
            const btScalar h = o[axis] + d[axis] * ts;
            if (h >= -halfHeight && h <= halfHeight) {
                best = ts;
                n = (oc + dc * ts) / radius;
                hit = true;
            }
        }
    }
    // The caps are tested as whole spheres. Their halves buried in the cylinder do no harm,
    // because a segment reaching one from the side has crossed the side at a smaller fraction.
    for (const btVector3& cap : {top, bottom}) {
        btScalar tc;
        btVector3 nc;
        if (RaySphere(o, d, cap, radius, tc, nc) && tc < best) {
            best = tc;
            n = nc;
            hit = true;
        }
    }
    t = best;
    return hit;
}

bool IsPrimitive(const btCollisionShape& s) {
    const int type = s.getShapeType();
    return type == SPHERE_SHAPE_PROXYTYPE || type == BOX_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

/// Walks the broadphase along the ray, as Bullet's own ray test does, and tests what it meets.
class RayWalk : public btBroadphaseRayCallback {
public:
    RayWalk(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
        : from_(from), to_(to), result_(result) {
        fromT_.setIdentity();
        fromT_.setOrigin(from);
        toT_.setIdentity();
        toT_.setOrigin(to);
        // The inverse direction, signs and length are inherited fields that Bullet's broadphase
        // reads for its box tests, so they must be set before rayTest runs.
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be closer than fraction zero, so the object is not tested.
        if (result_.m_closestHitFraction == btScalar(0)) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result_.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape& shape = *object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        // A compound with even one child of another kind goes to Bullet whole, so its children are
        // not split between the two methods.
        if (!RayInClosedForm(shape)) {
            btCollisionWorld::rayTestSingle(fromT_, toT_, object, &shape, pose, result_);
            return true;
        }
        if (!shape.isCompound()) {
            Test(*object, shape, pose, -1);
            return true;
        }
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            Test(*object, *compound.getChildShape(i), pose * compound.getChildTransform(i), i);
        return true;
    }

private:
    void Test(const btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose, int child) {
        btScalar fraction;
        btVector3 normal;
        // Moving both ends into local space leaves the fraction unchanged, so it can be reported
        // for the world segment as it is.
        if (!RayPrimitive(shape, pose.invXform(from_), pose.invXform(to_), result_.m_closestHitFraction, fraction,
                          normal))
            return;
        // Lives on the stack, so the pointer given to the callback is valid only during
        // addSingleResult.
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        btCollisionWorld::LocalRayResult hit(&object, child >= 0 ? &info : nullptr, pose.getBasis() * normal, fraction);
        // The basis has already turned the normal, and true tells the callback that it is in world
        // space.
        result_.addSingleResult(hit, true);
    }

    btVector3 from_, to_;
    btTransform fromT_, toT_;
    btCollisionWorld::RayResultCallback& result_;
};

}  // namespace

bool RayPrimitive(const btCollisionShape& shape, const btVector3& from, const btVector3& to, btScalar maxFraction,
                  btScalar& fraction, btVector3& normal) {
    const btVector3 d = to - from;
    btScalar t = 0;
    bool hit = false;
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            hit =
                RaySphere(from, d, btVector3(0, 0, 0), static_cast<const btSphereShape&>(shape).getRadius(), t, normal);
            break;
        case BOX_SHAPE_PROXYTYPE:
            hit = RayBox(from, d, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), t, normal);
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            hit = RayCapsule(from, d, capsule.getUpAxis(), capsule.getRadius(), capsule.getHalfHeight(), t, normal);
            break;
        }
        default: return false;
    }
    // A hit at exactly maxFraction is refused, so an equal hit does not replace an earlier one. On
    // a miss `fraction` is untouched, but `normal` may have been written.
    if (!hit || t < 0 || t >= maxFraction) return false;
    fraction = t;
    return true;
}

// Looks one level deep: a compound inside a compound gives false, while an empty compound gives
// true and process then has nothing to test.
bool RayInClosedForm(const btCollisionShape& shape) {
    if (!shape.isCompound()) return IsPrimitive(shape);
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (!IsPrimitive(*compound.getChildShape(i))) return false;
    return true;
}

void RayTestWorld(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& result) {
    RayWalk walk(from, to, result);
    world.getBroadphase()->rayTest(from, to, walk, btVector3(0, 0, 0), btVector3(0, 0, 0));
}

}  // namespace platform::detail
