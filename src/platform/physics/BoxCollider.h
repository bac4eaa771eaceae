#pragma once
#include "platform/physics/Collider.h"

namespace platform {

/// A box, `size` edge lengths around `center`, both in the object's own (scaled) space.
class BoxCollider : public Collider {
public:
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& c);
    const glm::vec3& size() const { return size_; }
    void SetSize(const glm::vec3& s);

    ColliderShape shape() const override;
    static void RegisterFields(Fields<BoxCollider>& f);

private:
    glm::vec3 center_{0};
    glm::vec3 size_{1};
};

}  // namespace platform
