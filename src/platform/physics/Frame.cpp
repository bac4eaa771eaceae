#include "platform/physics/Frame.h"

#include <cmath>

#include "platform/core/Transform.h"

namespace platform::detail {
namespace {

glm::vec3 NormalizedOr(const glm::vec3& v, const glm::vec3& fallback) {
    float len = glm::length(v);
    return len > 1e-12f ? v / len : fallback;
}

// A proper rotation whose x and y axes are closest to `c0` and `c1` (Gram-Schmidt from x, then y).
glm::mat3 ProperRotation(const glm::vec3& c0, const glm::vec3& c1) {
    glm::vec3 x = NormalizedOr(c0, {1, 0, 0});
    glm::vec3 y = c1 - glm::dot(c1, x) * x;
    glm::vec3 fallback = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    y = NormalizedOr(y, glm::normalize(fallback - glm::dot(fallback, x) * x));
    return glm::mat3(x, y, glm::cross(x, y));
}

// Whether every parent of `t` scales evenly and positively, so that world rotations are the
// products of the local ones; gives the parents' combined scale.
bool EvenParents(const Transform& t, float& parentScale) {
    parentScale = 1;
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        const glm::vec3& s = p->localScale();
        if (!(s.x > 0) || std::abs(s.x - s.y) > 1e-6f * s.x || std::abs(s.x - s.z) > 1e-6f * s.x) return false;
        parentScale *= s.x;
    }
    return true;
}

bool Positive(const glm::vec3& s) { return s.x > 0 && s.y > 0 && s.z > 0; }

}  // namespace

Frame FrameOf(const Transform& t) {
    float parentScale = 1;
    if (Positive(t.localScale()) && EvenParents(t, parentScale)) {
        // The common case, without decomposing the matrix.
        Frame f;
        f.position = t.position();
        f.rotation = t.rotation();
        const glm::vec3 s = t.localScale() * parentScale;
        f.residual = glm::mat3(glm::vec3(s.x, 0, 0), glm::vec3(0, s.y, 0), glm::vec3(0, 0, s.z));
        return f;
    }
    const glm::mat4& m = t.localToWorldMatrix();
    const glm::mat3 linear(m);
    // Taking out the signs of the scale first keeps a mirrored axis in the residual, where the
    // shapes read it, instead of turning the frame half a turn.
    const glm::vec3 s = t.lossyScale();
    const float sx = s.x < 0 ? -1.0f : 1.0f;
    const float sy = s.y < 0 ? -1.0f : 1.0f;
    glm::mat3 r = ProperRotation(linear[0] * sx, linear[1] * sy);
    Frame f;
    f.position = glm::vec3(m[3]);
    f.rotation = glm::normalize(glm::quat_cast(r));
    f.residual = glm::transpose(r) * linear;
    return f;
}

void WriteFrame(Transform& t, const glm::vec3& position, const glm::quat& rotation, const glm::mat3& residual) {
    float parentScale = 1;
    const bool diagonal = residual[0][1] == 0 && residual[0][2] == 0 && residual[1][0] == 0 && residual[1][2] == 0 &&
                          residual[2][0] == 0 && residual[2][1] == 0;
    if (diagonal && Positive(t.localScale()) && EvenParents(t, parentScale)) {
        Transform* p = t.parent();
        if (!p) return t.SetLocalPositionAndRotation(position, rotation);
        glm::quat inv = glm::inverse(p->rotation());
        t.SetLocalPositionAndRotation(inv * (position - p->position()) / parentScale, inv * rotation);
        return;
    }
    glm::mat3 world = glm::mat3_cast(rotation) * residual;
    glm::vec3 localPosition = position;
    glm::mat3 localLinear = world;
    if (Transform* p = t.parent()) {
        glm::mat4 inv = glm::inverse(p->localToWorldMatrix());
        localPosition = glm::vec3(inv * glm::vec4(position, 1));
        localLinear = glm::mat3(inv) * world;
    }
    const glm::vec3& s = t.localScale();
    for (int i = 0; i < 3; ++i)
        if (std::abs(s[i]) > 1e-12f) localLinear[i] /= s[i];
    glm::quat q = glm::normalize(glm::quat_cast(ProperRotation(localLinear[0], localLinear[1])));
    t.SetLocalPositionAndRotation(localPosition, q);
}

bool ResidualChanged(const glm::mat3& a, const glm::mat3& b) {
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            if (std::abs(a[c][r] - b[c][r]) > 1e-4f * (1 + std::abs(b[c][r]))) return true;
    return false;
}

}  // namespace platform::detail
