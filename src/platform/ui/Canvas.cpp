/*
 * Maps a canvas from reference pixels to window pixels and keeps a process-wide list of the
 * enabled canvases. The size, the screen matrix and the root placement all rest on scaleFactor(),
 * which is worked out from the current screen size on each call. Enabling or disabling a canvas
 * updates the list and invalidates layout.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/UiDraw.h"
#include "platform/ui/RectTransform.h"

namespace platform {

namespace {

std::vector<Ref<Canvas>>& EnabledList() {
    static std::vector<Ref<Canvas>> list;
    static bool resetRegistered = false;
    if (!resetRegistered) {
        // Set before registering, so a nested call to EnabledList() cannot register a second hook.
        resetRegistered = true;
        OnProcessReset([] { EnabledList().clear(); });
    }
    return list;
}

}  // namespace

void Canvas::RegisterFields(Fields<Canvas>& f) {
    f.Add("referenceResolution", &Canvas::referenceResolution);
    f.Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    f.Add("sortingOrder", &Canvas::sortingOrder);
}

glm::vec2 Canvas::screenSize() const {
    if (UiDraw* d = UiDraw::Get()) {
        glm::ivec2 s = d->screenSize();
        if (s.x > 0 && s.y > 0) return glm::vec2(s);
    }
    return referenceResolution;
}

float Canvas::scaleFactor() const {
    glm::vec2 screen = screenSize();
    // Avoids dividing by zero; the negated test also catches NaN.
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0)) return 1;
    // Blending logarithms averages the ratios geometrically: a 1080x3840 window against 1080x1920
    // gives 0 and 1, so a match of 0.5 yields 2^0.5, about 1.41.
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logW + (logH - logW) * match);
}

// With the default settings a 540x1200 window has scale 0.5, so the canvas measures 1080x2400.
glm::vec2 Canvas::size() const { return screenSize() / scaleFactor(); }

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

glm::mat4 Canvas::WorldToScreen() const {
    const RectTransform* rt = RectTransform::Of(&transform());
    glm::vec2 pivot = rt ? rt->pivot() : glm::vec2(0.5f);
    float s = scaleFactor();
    // The canvas's own placement cancels out, so a canvas parented under a moved object still covers the
    // window.
    glm::mat4 m = glm::scale(glm::mat4(1), glm::vec3(s, s, 1));
    // The matrices apply right to left: a world point becomes local to the pivot, is shifted so
    // that the lower-left corner is the origin, and is then scaled to window pixels.
    m = glm::translate(m, glm::vec3(size() * pivot, 0));
    return m * transform().worldToLocalMatrix();
}

void Canvas::PlaceRoot() {
    RectTransform* rt = RectTransform::Of(&transform());
    if (!rt) return;
    glm::vec3 want(size() * rt->pivot(), 0);
    // Nearly equal is equal: re-placing every frame would dirty every world matrix below.
    if (glm::all(glm::lessThan(glm::abs(rt->position() - want), glm::vec3(1e-3f)))) return;
    // The wanted position is in world space, which matches local space only when there is no
    // parent.
    if (rt->parent()) rt->SetPosition(want);
    else rt->SetLocalPosition(want);
}

bool Canvas::TakeSizeChange() {
    glm::vec2 now = size();
    if (now == laidOutSize_) return false;
    laidOutSize_ = now;
    return true;
}

std::vector<Ref<Canvas>> Canvas::Enabled() {
    auto& list = EnabledList();
    std::erase_if(list, [](const Ref<Canvas>& c) { return !c; });
    // Returned as a copy, so canvases may be enabled or disabled while a caller loops over it.
    return list;
}

void Canvas::OnDisable() {
    // A canvas below this one may become a root, or stop being one.
    RectTransform::InvalidateLayout();
    std::erase_if(EnabledList(), [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
}

void Canvas::OnEnable() {
    EnabledList().emplace_back(this);
    RectTransform::InvalidateLayout();
    if (!RectTransform::Of(&transform()))
        Log::Error("Canvas on '" + gameObject().name +
                   "' needs a RectTransform (\"transform\": {\"type\": \"RectTransform\"})");
}

}  // namespace platform
