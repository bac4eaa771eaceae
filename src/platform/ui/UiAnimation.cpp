// Animation clips reach UI elements through named property groups, so animation knows no UI type.
#include "platform/anim/AnimationClip.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace platform {
namespace {

void Write(Color& c, const std::array<float, 4>& v, unsigned mask) {
    float* channels[4] = {&c.r, &c.g, &c.b, &c.a};
    for (int i = 0; i < 4; ++i)
        if (mask & (1u << i)) *channels[i] = v[static_cast<size_t>(i)];
}

// "alpha": a group's opacity where the object has a group, else its graphic's colour alpha.
bool SetAlpha(GameObject& go, const std::array<float, 4>& v, unsigned mask) {
    if (!(mask & 1u)) return false;
    if (auto* group = go.GetComponent<CanvasGroup>()) {
        group->alpha = v[0];
        return true;
    }
    if (auto* g = go.GetComponent<Graphic>()) {
        g->color.a = v[0];
        return true;
    }
    return false;
}

bool GetAlpha(GameObject& go, std::array<float, 4>& v) {
    if (auto* group = go.GetComponent<CanvasGroup>()) {
        v[0] = group->alpha;
        return true;
    }
    if (auto* g = go.GetComponent<Graphic>()) {
        v[0] = g->color.a;
        return true;
    }
    return false;
}

bool SetColor(GameObject& go, const std::array<float, 4>& v, unsigned mask) {
    auto* g = go.GetComponent<Graphic>();
    if (!g) return false;
    Write(g->color, v, mask);
    return true;
}

bool GetColor(GameObject& go, std::array<float, 4>& v) {
    auto* g = go.GetComponent<Graphic>();
    if (!g) return false;
    v = {g->color.r, g->color.g, g->color.b, g->color.a};
    return true;
}

}  // namespace

void RegisterUiAnimatedProperties() {
    AnimatedProperties::Register("alpha", SetAlpha, GetAlpha);
    AnimatedProperties::Register("color", SetColor, GetColor);
}

}  // namespace platform
