#pragma once
#include <glm/vec3.hpp>
#include <limits>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/Collision.h"

namespace platform {

class Collider;

/// Queries and settings of the one physics world. Every call works without physics installed
/// (queries then find nothing). Layer masks have bit i set for layer i of content/build.json.
/// Queries see the world as of the last physics phase, plus every collider that entered since.
class Physics {
public:
    static constexpr int kAllLayers = ~0;
    /// Every layer but "Ignore Raycast": the default of every query.
    static int DefaultRaycastLayers();

    /// The nearest hit within `maxDistance` along `direction` (any length but zero). A collider that
    /// contains the origin is not hit.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                        int layerMask = DefaultRaycastLayers());
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers());
    /// Every collider along the ray, each once, nearest first (ties: the older collider first), so
    /// that the outcome never depends on the broadphase's internal order.
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = std::numeric_limits<float>::infinity(),
                                              int layerMask = DefaultRaycastLayers());
    /// The same into `out` (cleared first), keeping its storage; returns the number of hits.
    static int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                          std::vector<RaycastHit>& out, int layerMask = DefaultRaycastLayers());
    /// Every collider touching or inside the sphere, nearest (by closest point) first.
    static std::vector<Ref<Collider>> OverlapSphere(const glm::vec3& centre, float radius,
                                                    int layerMask = DefaultRaycastLayers());
    /// The point of `collider` closest to `point` (see Collider::ClosestPoint).
    static glm::vec3 ClosestPoint(const glm::vec3& point, const Collider& collider);

    /// Stops (or restarts) contacts between two colliders, from the next step on, also when they
    /// touch right now. Kept while both exist.
    static void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);

    /// Whether queries report trigger colliders (default true). Belongs to the running engine.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    /// m/s², default (0, -9.81, 0).
    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& g);
    /// The fixed step, seconds (1/60).
    static float fixedDeltaTime();
    /// The most fixed steps one frame may take (default 5); the time beyond them is dropped so a
    /// slow frame cannot make the next one slower still.
    static int maxStepsPerFrame();
    static void SetMaxStepsPerFrame(int steps);
};

}  // namespace platform
