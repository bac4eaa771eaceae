// The closed-form rays against spheres, capsules and boxes agree with Bullet's own ray test.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "platform/physics/RayShapes.h"

using namespace platform::detail;

namespace {

// Takes down what Bullet reports for one ray. The fraction stays at -1 when the callback is never
// called, so a negative value means a miss.
struct BulletHit : btCollisionWorld::RayResultCallback {
    btScalar fraction = -1;
    btVector3 normal{0, 0, 0};
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        fraction = r.m_hitFraction;
        normal = r.m_hitNormalLocal;
        // Storing and returning the fraction is what Bullet expects of a closest-hit callback:
        // candidates further along the ray are then dropped.
        return m_closestHitFraction = r.m_hitFraction;
    }
};

// Runs Bullet's own test for one shape and returns the hit's fraction of the way between the two
// points, or -1 with a zero normal. The object stays at the origin without rotation, so local and
// world space are the same and the normal needs no conversion.
btScalar Bullet(btCollisionShape& shape, const btVector3& from, const btVector3& to, btVector3& normal) {
    btCollisionObject object;
    object.setCollisionShape(&shape);
    btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    BulletHit hit;
    btCollisionWorld::rayTestSingle(a, b, &object, &shape, object.getWorldTransform(), hit);
    normal = hit.normal;
    return hit.fraction;
}

}  // namespace

// Casts 2000 random rays at each shape and sorts them three ways: where the two methods disagree,
// a slightly shifted ray must agree; where both miss, nothing is left to check; where both hit,
// the point and normal are compared.
TEST(RayShapes, SpheresCapsulesAndBoxesAreMetWhereBulletMeetsThem) {
    struct Case {
        const char* name;
        std::unique_ptr<btCollisionShape> shape;
    };
    Case cases[] = {{"sphere", std::make_unique<btSphereShape>(0.7f)},
                    {"box", std::make_unique<btBoxShape>(btVector3(0.4f, 1.2f, 0.25f))},
                    {"capsule y", std::make_unique<btCapsuleShape>(0.3f, 1.4f)},
                    {"capsule x", std::make_unique<btCapsuleShapeX>(0.25f, 0.8f)},
                    {"capsule z", std::make_unique<btCapsuleShapeZ>(0.5f, 0.2f)}};
    // The fixed seed repeats the same rays in each run. The generator is not reset between shapes,
    // so reordering the table changes the rays a shape gets.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> around(-2.5f, 2.5f);
    for (Case& c : cases) {
        int hits = 0;
        const auto* box = dynamic_cast<const btBoxShape*>(c.shape.get());
        // Bullet rounds a box's edges by its margin; near an edge the two may disagree.
        auto nearEdge = [box](const btVector3& p) {
            // Null for the other shapes, which have no edges.
            if (!box) return false;
            const btVector3 half = box->getHalfExtentsWithMargin();
            int close = 0;
            // Counts the axes on which the point is within 0.06 of a face. With half extents 0.4,
            // 1.2 and 0.25, (0.4, 1.18, 0) is close on x and y and so near an edge, while (0.4, 0,
            // 0) is close on x alone.
            for (int k = 0; k < 3; ++k) close += std::fabs(std::fabs(p[k]) - half[k]) < 0.06f;
            return close >= 2;
        };
        for (int i = 0; i < 2000; ++i) {
            const btVector3 from(around(rng), around(rng), around(rng)), to(around(rng), around(rng), around(rng));
            const btVector3 dir = (to - from).normalized();
            const btScalar length = (to - from).length();
            btVector3 expectedNormal, normal;
            const btScalar expected = Bullet(*c.shape, from, to, expectedNormal);
            btScalar fraction = -1;
            const bool hit = RayPrimitive(*c.shape, from, to, 1, fraction, normal);
            if (hit != (expected >= 0)) {
                // Bullet counts rays that pass within a centimetre or two as hits and rounds a box's
                // edges: they may disagree only where a ray moved that far would agree.
                bool agreesNearby = false;
                for (int k = 0; k < 6 && !agreesNearby; ++k) {
                    btVector3 shift(0, 0, 0);
                    // k / 2 picks the axis and k % 2 the sign: 0 is -x, 1 is +x, up to 5 for +z.
                    // Both ends of the ray get the same shift, so its direction is kept.
                    shift[k / 2] = k % 2 ? 0.03f : -0.03f;
                    btScalar t;
                    btVector3 n;
                    agreesNearby = RayPrimitive(*c.shape, from + shift, to + shift, 1, t, n) == (expected >= 0);
                }
                EXPECT_TRUE(agreesNearby)
                    << c.name << " ray " << i << ": closed form " << hit << ", Bullet " << (expected >= 0);
                // With only one side hitting there is no pair of distances to compare, and the ray
                // does not count as a hit.
                continue;
            }
            if (!hit) continue;
            ++hits;
            // The formula is exact: just before the point the ray is outside, just after it inside.
            const btScalar step = 1e-3f / length;
            btScalar again;
            btVector3 n2;
            // The step is a millimetre expressed as a fraction of the ray. Started that far before
            // the point, the ray must still hit.
            EXPECT_TRUE(RayPrimitive(*c.shape, from.lerp(to, fraction - step), to, 1, again, n2))
                << c.name << " ray " << i;
            // Started a millimetre past the point, the ray begins inside the shape, which must
            // count as no hit.
            EXPECT_FALSE(RayPrimitive(*c.shape, from.lerp(to, fraction + step), to, 1, again, n2))
                << c.name << " ray " << i;
            EXPECT_NEAR(normal.length(), 1, 1e-4f) << c.name << " ray " << i;
            // Near an edge the distance and normal may differ from Bullet's, so only the checks
            // above apply there.
            if (nearEdge(from.lerp(to, fraction))) continue;
            // Bullet's convex cast stops short of the surface by up to two centimetres, more on
            // grazing rays.
            const btScalar cosine = std::max(std::fabs(dir.dot(normal)), btScalar(0.05));
            // The allowance grows as the ray flattens: 0.02 head on, 0.2 at a cosine of 0.1, and
            // at most 0.4 because the cosine is held at 0.05 or more.
            EXPECT_NEAR(fraction * length, expected * length, 0.02f / cosine) << c.name << " ray " << i;
            // A dot product of 0.9 allows about 26 degrees between the two normals.
            EXPECT_GT(normal.dot(expectedNormal), 0.9f) << c.name << " ray " << i;
        }
        // Without this, a shape that nearly all rays miss would pass with hardly anything
        // compared.
        EXPECT_GT(hits, 50) << c.name << ": the table must exercise hits";
    }
}

TEST(RayShapes, ARayStartingInsideOrStoppingShortDoesNotHit) {
    btSphereShape sphere(1);
    btBoxShape box(btVector3(1, 1, 1));
    btCapsuleShape capsule(0.5f, 2);
    btScalar t;
    btVector3 n;
    for (btCollisionShape* s : {static_cast<btCollisionShape*>(&sphere), static_cast<btCollisionShape*>(&box),
                                static_cast<btCollisionShape*>(&capsule)}) {
        EXPECT_FALSE(RayPrimitive(*s, btVector3(0, 0.2f, 0), btVector3(5, 0.2f, 0), 1, t, n)) << "from inside";
        // The limit of 0.3 on a ray 10 long ends it at x = -2, short of the shapes, which reach no
        // further than x = -1.
        EXPECT_FALSE(RayPrimitive(*s, btVector3(-5, 0.2f, 0), btVector3(5, 0.2f, 0), 0.3f, t, n)) << "stops short";
        ASSERT_TRUE(RayPrimitive(*s, btVector3(-5, 0.2f, 0), btVector3(5, 0.2f, 0), 1, t, n));
        // The tolerance is for the sphere: at y = 0.2 its normal has x = -sqrt(1 - 0.04), about
        // -0.98, rather than -1.
        EXPECT_NEAR(n.x(), -1, 0.25f);
    }
    btConvexHullShape hull;
    EXPECT_FALSE(RayInClosedForm(hull));
    btCompoundShape compound;
    compound.addChildShape(btTransform::getIdentity(), &capsule);
    // A compound qualifies only while its children do: the capsule alone passes, and adding the
    // hull turns the answer to false.
    EXPECT_TRUE(RayInClosedForm(compound));
    compound.addChildShape(btTransform::getIdentity(), &hull);
    EXPECT_FALSE(RayInClosedForm(compound));
}
