#pragma once
// Rigid frames of transforms. Bullet knows only rotation and translation; a transform's world
// matrix is split into a proper rotation R, a position and the rest D (scale and mirror) with
// world linear part = R * D. Shapes take D; the body takes (position, R).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {
class Transform;
}

namespace platform::detail {

struct Frame {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    /// R^T times the world linear part: the scale, a mirror, any skew.
    glm::mat3 residual{1};
};

/// The frame of a transform's world matrix. The mirror of a negative scale stays in the residual,
/// so that R is the rotation one sees (for a mirrored root it is the transform's own rotation).
Frame FrameOf(const Transform& t);
/// Moves `t` so that its world frame becomes (position, rotation) with `residual` kept.
void WriteFrame(Transform& t, const glm::vec3& position, const glm::quat& rotation, const glm::mat3& residual);
/// Whether two residuals differ enough that shapes built from one do not fit the other.
bool ResidualChanged(const glm::mat3& a, const glm::mat3& b);

}  // namespace platform::detail
