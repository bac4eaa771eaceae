/*
 * Blends colours and converts between Euler angles, directions and quaternions. The angle
 * functions share one order, roll first, then pitch, then yaw, so changing it in one means
 * changing the other.
 */
#include "platform/core/Math.h"

#include <cmath>

namespace platform {

Color Lerp(const Color& a, const Color& b, float t) {
    t = glm::clamp(t, 0.f, 1.f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

glm::quat EulerToQuat(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

namespace {
float Wrap360(float deg) {
    float w = std::fmod(deg, 360.f);
    // fmod keeps the sign, so -90 becomes 270.
    if (w < 0) w += 360.f;
    // A tiny negative angle plus 360 can round to exactly 360, which must become 0.
    if (w >= 360.f) w -= 360.f;
    return w;
}
}  // namespace

glm::vec3 QuatToEuler(const glm::quat& qIn) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // R = Ry * Rx * Rz; m[col][row]. Row 1, column 2 is -sin(x).
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin gives NaN.
    sx = glm::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the remaining turn into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along up: any right will do, pick one that is stable.
        r = glm::cross(std::abs(f.y) < 0.999f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::quat Nlerp(const glm::quat& a, const glm::quat& b, float t) {
    // q and -q are the same rotation; flipping one when the dot product is negative takes the
    // shorter arc.
    glm::quat bb = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(a * (1 - t) + bb * t);
}

}  // namespace platform
