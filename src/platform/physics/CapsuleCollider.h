#pragma once
#include "platform/physics/Collider.h"

namespace platform {

/// A capsule around `center` along axis `direction` (0 x, 1 y, 2 z), `height` long including
/// both caps (never shorter than the diameter), in object space.
class CapsuleCollider : public Collider {
public:
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    int direction() const { return direction_; }
    void SetDirection(int axis);

    ColliderShape shape() const override;
    static void RegisterFields(Fields<CapsuleCollider>& f);

private:
    glm::vec3 center_{0};
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace platform
