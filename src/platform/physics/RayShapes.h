#pragma once
// Rays against spheres, capsules and boxes in closed form, and a ray walk through the broadphase
// that uses them. Bullet meets every convex shape with a convex cast, many times the cost of the
// formula; body parts of ragdolls are all such shapes. Internal to platform/physics.
#include <btBulletCollisionCommon.h>

namespace platform::detail {

/// Where the segment from `from` (fraction 0) to `to` (fraction 1), in the shape's own space, enters
/// a sphere, capsule or box, if it does before `maxFraction`; with the outward normal there. A
/// segment that starts inside does not hit (as Bullet's own ray test). False for other shapes too.
bool RayPrimitive(const btCollisionShape& shape, const btVector3& from, const btVector3& to, btScalar maxFraction,
                  btScalar& fraction, btVector3& normal);

/// Whether RayPrimitive handles `shape` (or, for a compound, every child of it).
bool RayInClosedForm(const btCollisionShape& shape);

/// Bullet's ray test of a whole world, with the shapes RayPrimitive knows met in closed form and
/// the rest (convex hulls, triangle meshes) by Bullet. Hits go to `result` as Bullet's would: the
/// normal in world space, a compound child's index as the shape info's triangle index.
void RayTestWorld(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& result);

}  // namespace platform::detail
