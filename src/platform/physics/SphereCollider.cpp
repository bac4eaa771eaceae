/*
 * Keeps a sphere's centre and radius, reports changes made through the setters with ShapeChanged,
 * and describes itself as a ColliderShape.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/TypeRegistry.h"

namespace platform {

void SphereCollider::SetCenter(const glm::vec3& c) {
    center_ = c;
    ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    // Stored as given; BuildSphere later takes the absolute value and applies a minimum.
    radius_ = r;
    ShapeChanged();
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center_;
    s.radius = radius_;
    return s;
}

void SphereCollider::RegisterFields(Fields<SphereCollider>& f) {
    f.Inherit<Collider>(TypeRegistry::Get().FieldsOf<Collider>());
    f.Add("center", &SphereCollider::center_);
    f.Add("radius", &SphereCollider::radius_);
}

}  // namespace platform
