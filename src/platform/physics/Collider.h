#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

namespace platform {

class PhysicMaterial;
class Rigidbody;
struct MeshShapeData;
namespace detail {
class PhysicsWorld;
struct ColliderRec;
}  // namespace detail

/// What a collider is made of, in its own object's space before that object's scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    glm::vec3 center{0};
    glm::vec3 size{1};    ///< box edge lengths
    float radius = 0.5f;  ///< sphere, capsule
    float height = 2;     ///< capsule, including both caps
    int direction = 1;    ///< capsule axis: 0 x, 1 y, 2 z
    const MeshShapeData* mesh = nullptr;
    bool convex = true;
};

/// Base of the collider components. A collider moves with the nearest rigid body on its own object
/// or above it; without one it is static (it may still be moved by its transform).
/// Disabling the component or deactivating the object takes it out of the world.
/// Contact and trigger events of a collider go to every component (enabled or not) of its own
/// object and, when that is another one, of its rigid body's object, once per new pair, after
/// the physics phase. A contact needs at least one dynamic body; a trigger event needs a body on
/// at least one side.
class Collider : public Component {
public:
    ~Collider() override;

    /// A trigger reports overlaps (`OnTriggerEnter`) and never pushes anything.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    /// Surface friction and bounciness; null: friction 0.6, no bounce.
    const Ref<PhysicMaterial>& material() const { return material_; }
    void SetMaterial(Ref<PhysicMaterial> material);

    /// The rigid body this collider moves with: its own object's, else the nearest parent's that is
    /// active; null for a static collider.
    Rigidbody* attachedRigidbody() const;
    /// The point of this collider closest to `point` (world space); `point` itself when it lies inside.
    /// A collider that is not in the world (disabled, inactive, no physics installed) returns `point`.
    glm::vec3 ClosestPoint(const glm::vec3& point) const;

    /// The shape in the object's own space; the physics world bakes the transform's scale into it.
    virtual ColliderShape shape() const = 0;

    static void RegisterFields(Fields<Collider>& f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    /// Subclasses call this after any change of their shape's fields.
    void ShapeChanged();

private:
    friend class detail::PhysicsWorld;
    bool isTrigger_ = false;
    Ref<PhysicMaterial> material_;
    detail::ColliderRec* rec_ = nullptr;  // the world's record while registered
};

}  // namespace platform
