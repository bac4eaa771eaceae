/*
 * Keeps a capsule's centre, radius, height and axis and hands them to the physics world as a
 * ColliderShape. Setters write their field first and then call ShapeChanged, which reaches the
 * world only while the collider is registered. Loaded content fills the members directly, past the
 * setters, so shape() checks the axis once more.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

#include "platform/core/TypeRegistry.h"

namespace platform {

void CapsuleCollider::SetCenter(const glm::vec3& c) {
    center_ = c;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // Out-of-range axes go to the nearest end: -1 becomes 0 (x), 7 becomes 2 (z).
    direction_ = std::clamp(axis, 0, 2);
    ShapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center_;
    s.radius = radius_;
    s.height = height_;
    // Content may hold any number; anything but x or z is the default up axis.
    s.direction = direction_ == 0 || direction_ == 2 ? direction_ : 1;
    return s;
}

void CapsuleCollider::RegisterFields(Fields<CapsuleCollider>& f) {
    f.Inherit<Collider>(TypeRegistry::Get().FieldsOf<Collider>());
    f.Add("center", &CapsuleCollider::center_);
    f.Add("radius", &CapsuleCollider::radius_);
    f.Add("height", &CapsuleCollider::height_);
    f.Add("direction", &CapsuleCollider::direction_);
}

}  // namespace platform
