/*
 * Ties a collider component to the current physics world: enabling registers it, disabling
 * unregisters it and destroying makes the world forget it. Changes to the trigger flag, material
 * or shape go through ShapeChanged. The world is looked up at each use, so these calls do nothing
 * when there is none.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

using detail::PhysicsWorld;

Collider::~Collider() {
    // The world can be gone before its colliders, so it is looked up again even though rec_ is
    // set.
    if (rec_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetMaterial(Ref<PhysicMaterial> material) {
    material_ = material;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    // Before registration a change lives in the fields alone.
    if (!rec_) return;
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->ShapeChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // While registered, the world's record decides. Otherwise the walk goes from the own object
    // upwards and passes over a disabled body, so an active one on a parent can still be found.
    if (rec_) return rec_->body ? rec_->body->body : nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* r = t->gameObject().GetComponent<Rigidbody>(); r && r->isActiveAndEnabled()) return r;
    return nullptr;
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& point) const {
    glm::vec3 out = point;
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && rec_) w->ClosestPoint(*this, point, out);
    return out;
}

void Collider::RegisterFields(Fields<Collider>& f) {
    f.Add("isTrigger", &Collider::isTrigger_);
    f.Add("material", &Collider::material_);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(*this);
}

void Collider::OnDestroy() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Forget(*this);
}

}  // namespace platform
