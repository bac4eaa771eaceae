#pragma once
#include "platform/physics/Collider.h"

namespace platform {

/// A sphere of `radius` around `center` (object space). The largest absolute axis of the
/// object's scale scales the radius.
class SphereCollider : public Collider {
public:
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);

    ColliderShape shape() const override;
    static void RegisterFields(Fields<SphereCollider>& f);

private:
    glm::vec3 center_{0};
    float radius_ = 0.5f;
};

}  // namespace platform
