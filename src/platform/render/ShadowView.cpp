#include "platform/render/ShadowView.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderEnvironment.h"

namespace platform {
namespace {

/// How far behind the box toward the light casters still count: a tall wall outside the view
/// still throws its shadow into it.
constexpr float kCasterReach = 40;

struct Sphere {
    glm::vec3 centre{0};
    float radius = 0;
};

Sphere ViewSphere(const Camera& camera, float distance) {
    const float nearPlane = std::max(camera.nearClipPlane, 1e-3f);
    const float farPlane = std::clamp(distance, nearPlane * 1.01f, std::max(camera.farClipPlane, nearPlane * 1.01f));
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(glm::clamp(camera.fieldOfView, 1.0f, 179.0f)),
                                                 camera.aspect(), nearPlane, farPlane);
    const glm::mat4 toWorld = glm::inverse(proj * camera.worldToCameraMatrix());
    glm::vec3 corners[8];
    glm::vec3 sum(0);
    for (int i = 0; i < 8; ++i) {
        glm::vec4 ndc(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 1);
        glm::vec4 w = toWorld * ndc;
        corners[i] = glm::vec3(w) / w.w;
        sum += corners[i];
    }
    Sphere s;
    s.centre = sum / 8.0f;
    for (const glm::vec3& c : corners) s.radius = std::max(s.radius, glm::length(c - s.centre));
    // Whole units: the box keeps its size while the screen keeps its shape.
    s.radius = std::ceil(s.radius);
    return s;
}

}  // namespace

ShadowView FitShadowView(const Camera& camera, const Light& light, int mapSize) {
    ShadowView out;
    // Written so that a strength or distance that is not a number also means no shadows.
    if (!light.shadows || !(light.shadowStrength > 0) || !(light.shadowDistance > 0) || !GetLookSwitches().shadows)
        return out;
    glm::vec3 dir = light.transform().forward();
    if (glm::length(dir) < 1e-6f) return out;
    dir = glm::normalize(dir);
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    Sphere s = ViewSphere(camera, light.shadowDistance);
    const float texel = 2 * s.radius / float(std::max(mapSize, 1));
    // Snap the centre to the texel grid of the light's own axes.
    const glm::mat4 axes = glm::lookAtLH(glm::vec3(0), dir, up);
    glm::vec3 local = glm::vec3(axes * glm::vec4(s.centre, 1));
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    const glm::vec3 centre = glm::vec3(glm::inverse(axes) * glm::vec4(local, 1));
    const glm::vec3 eye = centre - dir * (s.radius + kCasterReach);

    ViewInfo& v = out.view;
    v.view = glm::lookAtLH(eye, centre, up);
    v.projection = glm::orthoLH_NO(-s.radius, s.radius, -s.radius, s.radius, 0.0f, 2 * s.radius + kCasterReach);
    v.viewProjection = v.projection * v.view;
    v.position = eye;
    v.forward = dir;
    v.right = glm::normalize(glm::cross(up, dir));
    v.up = glm::cross(dir, v.right);
    ExtractFrustum(v);
    out.enabled = true;
    out.texelWorld = texel;
    out.strength = std::min(light.shadowStrength, 1.0f);
    out.fadeEnd = std::min(light.shadowDistance, std::max(camera.farClipPlane, 0.0f));
    out.fadeStart = out.fadeEnd * 0.8f;
    return out;
}

}  // namespace platform
