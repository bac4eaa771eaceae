#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Ref.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point of a contact, in world space.
struct ContactPoint {
    glm::vec3 point{0};
    /// Unit normal pointing from the other collider towards this one.
    glm::vec3 normal{0};
    /// Negative while the two overlap (metres).
    float separation = 0;
};

/// A new contact between two solid colliders, as one of the two sides sees it. Built after the
/// physics step and handed to `Component::OnCollisionEnter`; valid for that call only (copy what you keep).
struct Collision {
    /// The other side.
    Ref<Collider> collider;
    /// The other side's rigid body; null for a static collider.
    Ref<Rigidbody> rigidbody;
    Ref<GameObject> gameObject;
    /// This side's collider.
    Ref<Collider> thisCollider;
    /// This side's rigid body velocity minus the other's, both taken at the start of the step in which
    /// the contact began (before the solver acted), m/s.
    glm::vec3 relativeVelocity{0};
    /// This side's own rigid body velocity at the start of that step (zero for a static collider), m/s.
    /// After the step the body has usually been stopped by the contact; this is the speed it hit with.
    glm::vec3 impactVelocity{0};
    std::vector<ContactPoint> contacts;
};

/// One hit of a ray query.
struct RaycastHit {
    glm::vec3 point{0};
    /// Unit surface normal at the hit, facing the ray's origin side.
    glm::vec3 normal{0};
    /// From the ray's origin, metres.
    float distance = 0;
    Ref<Collider> collider;
    /// The collider's rigid body (its own object's or a parent's); null for a static collider.
    Ref<Rigidbody> rigidbody;
    /// The collider's transform.
    Ref<Transform> transform;
};

}  // namespace platform
