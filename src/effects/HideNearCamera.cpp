/*
 * Compares the object's distance to the main camera with a limit, on enabling and after each
 * frame's updates, and switches its renderers when the answer changes.
 */
#include "effects/HideNearCamera.h"

#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

void HideNearCamera::RegisterFields(platform::Fields<HideNearCamera>& f) {
    f.Add("distance", &HideNearCamera::distance);
}

void HideNearCamera::OnEnable() { Refresh(); }

void HideNearCamera::LateUpdate() { Refresh(); }

void HideNearCamera::Refresh() {
    const platform::Camera* cam = platform::Camera::main();
    if (!cam) return;
    // Exactly at the limit counts as visible, so the default distance of 0 never hides anything.
    Show(glm::distance(cam->transform().position(), transform().position()) >= distance);
}

// Leaves the renderers enabled, so that an object disabled while hidden does not stay invisible
// without this component.
void HideNearCamera::OnDisable() { Show(true); }

void HideNearCamera::Show(bool on) {
    if (on == shown_) return;
    shown_ = on;
    for (platform::Renderer* r : gameObject().GetComponents<platform::Renderer>()) r->SetEnabled(on);
}

void RegisterHideNearCamera() { platform::TypeRegistry::Get().Register<HideNearCamera>("HideNearCamera"); }
