/*
 * Keeps a box's center and size, notifies through ShapeChanged when either is set, and hands both
 * out as a ColliderShape.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/TypeRegistry.h"

namespace platform {

void BoxCollider::SetCenter(const glm::vec3& c) {
    center_ = c;
    // Comes after the store, so a shape() call made from here on returns the new center.
    ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& s) {
    size_ = s;
    ShapeChanged();
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center_;
    s.size = size_;
    return s;
}

void BoxCollider::RegisterFields(Fields<BoxCollider>& f) {
    f.Inherit<Collider>(TypeRegistry::Get().FieldsOf<Collider>());
    f.Add("center", &BoxCollider::center_);
    f.Add("size", &BoxCollider::size_);
}

}  // namespace platform
