/*
 * Filters a ray's hits, skipping triggers and colliders that no longer exist. The first one left
 * wins, in RaycastAll's order; `hit` is unchanged on false.
 */
#include "weapons/AimRay.h"

#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

bool RaycastSolid(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, platform::RaycastHit& hit) {
    for (const platform::RaycastHit& h : platform::Physics::RaycastAll(origin, direction, maxDistance)) {
        const platform::Collider* c = h.collider.get();
        if (!c || c->isTrigger()) continue;
        hit = h;
        return true;
    }
    return false;
}
