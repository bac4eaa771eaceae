#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

// World space: x right, y up, z forward (left-handed, as the game's numbers assume).
// Euler angles are degrees and compose as q = q_y * q_x * q_z.

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    glm::vec4 vec() const { return {r, g, b, a}; }
    static Color FromVec(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
    friend bool operator==(const Color&, const Color&) = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

Color Lerp(const Color& a, const Color& b, float t);

/// Euler angles in degrees (x pitch, y yaw, z roll) to a rotation.
glm::quat EulerToQuat(const glm::vec3& degrees);
/// Back to angles, each in [0, 360).
glm::vec3 QuatToEuler(const glm::quat& q);
/// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
/// Right = up x forward. A zero forward gives the identity.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
/// Normalised interpolation of rotations (shortest way round).
glm::quat Nlerp(const glm::quat& a, const glm::quat& b, float t);

inline constexpr glm::vec3 kForward{0, 0, 1};
inline constexpr glm::vec3 kUp{0, 1, 0};
inline constexpr glm::vec3 kRight{1, 0, 0};

}  // namespace platform
