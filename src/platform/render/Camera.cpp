/*
 * Tracks the enabled cameras and lights and converts between world space and screen pixels.
 * Enabling a component appends it to a list and disabling removes it; both main() lookups walk
 * those lists in that order, after dropping references that have gone null. The matrices and rays
 * are worked out afresh on each call from the transform, the lens fields and the current screen
 * size, so there is no cached state to invalidate.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"

namespace platform {
namespace {
std::vector<Ref<Camera>>& Cameras() {
    static std::vector<Ref<Camera>> list;
    return list;
}
// Lights in the order they were enabled: the renderer asks for the main one every frame, and a
// search of the whole scene for it cost a tenth of a busy level's frame.
std::vector<Ref<Light>>& Lights() {
    static std::vector<Ref<Light>> list;
    return list;
}
}  // namespace

void Camera::RegisterFields(Fields<Camera>& f) {
    f.Add("fieldOfView", &Camera::fieldOfView);
    f.Add("nearClipPlane", &Camera::nearClipPlane);
    f.Add("farClipPlane", &Camera::farClipPlane);
    f.Add("backgroundColor", &Camera::backgroundColor);
    f.Add("fog", &Camera::fog);
    f.Add("fogStart", &Camera::fogStart);
    f.Add("fogEnd", &Camera::fogEnd);
    f.Add("fogColor", &Camera::fogColor);
}

// Re-enabling puts a camera at the back of the list, which can change the untagged fallback that
// main() picks.
void Camera::OnEnable() { Cameras().emplace_back(this); }

void Camera::OnDisable() {
    auto& list = Cameras();
    std::erase_if(list, [this](const Ref<Camera>& c) { return !c || c.get() == this; });
}

Camera* Camera::main() {
    auto& list = Cameras();
    // Dead references go first because the loop below dereferences every entry.
    std::erase_if(list, [](const Ref<Camera>& c) { return !c; });
    Camera* first = nullptr;
    for (auto& ref : list) {
        Camera* c = ref.get();
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

// Both sides are cast so the quotient keeps its fraction: 1920 by 1080 gives about 1.78.
float Camera::aspect() const { return float(Screen::width()) / float(Screen::height()); }

glm::mat4 Camera::projectionMatrix() const {
    // The limits keep the matrix finite: near stays above zero and far stays beyond near. With
    // near 0.3 and far 0.1, far becomes 0.3003.
    float nearPlane = std::max(nearClipPlane, 1e-4f);
    float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(glm::clamp(fieldOfView, 1.0f, 179.0f)), aspect(), nearPlane, farPlane);
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // The object's scale is left out, so depth in camera space stays in world units.
    glm::mat4 pose = glm::translate(glm::mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(pose);
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    glm::vec2 ndc = screen / glm::vec2(Screen::size()) * 2.0f - 1.0f;
    float t = std::tan(glm::radians(glm::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // A point on the plane one unit ahead, where t is half the view's height. At 60 degrees t is
    // about 0.577, so the middle of the top edge gives (0, 0.577, 1). Because z is 1, multiplying
    // by nearClipPlane lands on the near plane.
    glm::vec3 local(ndc.x * t * aspect(), ndc.y * t, 1);
    glm::quat rot = transform().rotation();
    Ray r;
    r.direction = glm::normalize(rot * local);
    r.origin = transform().position() + rot * (local * nearClipPlane);
    return r;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1);
    glm::vec4 clip = projectionMatrix() * view;
    // A point level with the eye has no projection, and dividing by w would blow up. Points behind
    // the camera do get pixels, but mirrored ones, so check that z is positive before using them.
    if (std::abs(clip.w) < 1e-6f) return {0, 0, view.z};
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    glm::vec2 px = (ndc * 0.5f + 0.5f) * glm::vec2(Screen::size());
    return {px.x, px.y, view.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    Ray r = ScreenPointToRay(glm::vec2(screen));
    // Distance along the view axis, not along the ray.
    float along = glm::dot(r.direction, transform().forward());
    glm::vec3 eye = transform().position();
    // Dividing by the cosine turns depth into length along the ray: depth 10 with a cosine of 0.8
    // is 12.5. It is measured from the eye, not from the ray's origin on the near plane.
    return eye + r.direction * (along > 1e-6f ? screen.z / along : screen.z);
}

void Light::RegisterFields(Fields<Light>& f) {
    f.Add("color", &Light::color);
    f.Add("intensity", &Light::intensity);
    f.Add("ambientColor", &Light::ambientColor);
    f.Add("skyColor", &Light::skyColor);
    f.Add("groundColor", &Light::groundColor);
    f.Add("shadows", &Light::shadows);
    f.Add("shadowStrength", &Light::shadowStrength);
    f.Add("shadowDistance", &Light::shadowDistance);
}

void Light::OnEnable() { Lights().emplace_back(this); }

void Light::OnDisable() {
    std::erase_if(Lights(), [this](const Ref<Light>& l) { return !l || l.get() == this; });
}

// Enable order alone decides, with no tag check, so switching the first light off and on again
// hands its place to the next active one.
Light* Light::main() {
    auto& list = Lights();
    std::erase_if(list, [](const Ref<Light>& l) { return !l; });
    for (auto& ref : list)
        if (ref->isActiveAndEnabled()) return ref.get();
    return nullptr;
}

}  // namespace platform
