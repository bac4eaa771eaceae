#pragma once
#include <glm/vec3.hpp>

namespace platform {

/// A half-line in world space. `direction` is unit length when made by the engine.
struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace platform
