/*
 * Gives game code static access to the current PhysicsWorld, which is looked up at each use and
 * not kept. Without a world, queries find nothing, setters do nothing and getters return defaults,
 * so callers need no check of their own. Gravity, the trigger setting and the step limit live in
 * the world, so a value set while there is none is not remembered.
 */
#include "platform/physics/Physics.h"

#include "platform/core/BuildSettings.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

using detail::PhysicsWorld;

// Gives a mask of every layer but the one named "Ignore Raycast". If that is layer 2, 1u << 2 is 4
// and the complement is 0xFFFFFFFB.
int Physics::DefaultRaycastLayers() {
    int layer = BuildSettings::Current().LayerIndex("Ignore Raycast");
    // The mask has 32 bits and a shift outside 0 to 31 is undefined, so without a usable layer
    // nothing is left out.
    if (layer < 0 || layer > 31) return kAllLayers;
    return static_cast<int>(~(1u << layer));
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                      int layerMask) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // Without a world this returns false and leaves `hit` as the caller passed it, so read it only
    // after true.
    return w && w->Raycast(origin, direction, maxDistance, layerMask, &hit);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // The null pointer says that the caller wants no hit details, just the yes or no.
    return w && w->Raycast(origin, direction, maxDistance, layerMask, nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            int layerMask) {
    std::vector<RaycastHit> out;
    RaycastAll(origin, direction, maxDistance, out, layerMask);
    return out;
}

int Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        std::vector<RaycastHit>& out, int layerMask) {
    // Cleared before the world check, so a vector reused from an earlier call does not keep old
    // hits when there is no world.
    out.clear();
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, out) : 0;
}

std::vector<Ref<Collider>> Physics::OverlapSphere(const glm::vec3& centre, float radius, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->OverlapSphere(centre, radius, layerMask) : std::vector<Ref<Collider>>{};
}

glm::vec3 Physics::ClosestPoint(const glm::vec3& point, const Collider& collider) {
    return collider.ClosestPoint(point);
}

void Physics::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetIgnore(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->IsIgnored(a, b);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* w = PhysicsWorld::Current();
    // True is also the answer without a world, though no query can hit anything then.
    return !w || w->queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->queriesHitTriggers = hit;
}

glm::vec3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    // Falls back to standard Earth gravity, pointing down the y axis.
    return w ? w->gravity() : glm::vec3(0, -9.81f, 0);
}

void Physics::SetGravity(const glm::vec3& g) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
}

// The step is a constant of the class, so this needs no world and gives the same value with or
// without one.
float Physics::fixedDeltaTime() { return PhysicsWorld::kFixedStep; }

int Physics::maxStepsPerFrame() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->maxStepsPerFrame : PhysicsWorld::kDefaultMaxStepsPerFrame;
}

void Physics::SetMaxStepsPerFrame(int steps) {
    // Values below one are raised: 0 and -3 both become 1, since a lower limit would leave no room
    // for a step in a frame.
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->maxStepsPerFrame = steps < 1 ? 1 : steps;
}

}  // namespace platform
