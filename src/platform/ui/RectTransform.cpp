#include "platform/ui/RectTransform.h"

#include <cmath>
#include <optional>
#include <typeinfo>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace platform {

void RectTransform::RegisterFields(Fields<RectTransform>& f) {
    f.Inherit<Transform>(TypeRegistry::Get().FieldsOf<Transform>());
    f.Property<glm::vec2>(
        "anchorMin", [](const RectTransform& r) { return r.anchorMin(); },
        [](RectTransform& r, const glm::vec2& v) { r.SetAnchorMin(v); });
    f.Property<glm::vec2>(
        "anchorMax", [](const RectTransform& r) { return r.anchorMax(); },
        [](RectTransform& r, const glm::vec2& v) { r.SetAnchorMax(v); });
    f.Property<glm::vec2>(
        "pivot", [](const RectTransform& r) { return r.pivot(); },
        [](RectTransform& r, const glm::vec2& v) { r.SetPivot(v); });
    f.Property<glm::vec2>(
        "sizeDelta", [](const RectTransform& r) { return r.sizeDelta(); },
        [](RectTransform& r, const glm::vec2& v) { r.SetSizeDelta(v); });
    // Last, so that a copy ends with the original's anchored position whatever "position" did.
    f.Property<glm::vec2>(
        "anchoredPosition", [](const RectTransform& r) { return r.anchoredPosition(); },
        [](RectTransform& r, const glm::vec2& v) { r.SetAnchoredPosition(v); });
}

namespace {

// The number of the layout pass in progress, 0 when none is: rectangles are reused only within one.
uint64_t g_pass = 0;
uint64_t g_lastPass = 0;
// Elements laid out under an older generation are laid out again by the next pass.
uint64_t g_layoutGeneration = 1;

// A change of any element's size or anchors may change the rectangles below it: nothing reused
// before it stays valid.
void ForgetPassRects() {
    UiSystem::MarkChanged();
    if (g_pass) g_pass = ++g_lastPass;
}

const RectTransform* ParentRect(const Transform& t) { return RectTransform::Of(t.parent()); }

Canvas* RootCanvasOn(const Transform& t) {
    Canvas* c = t.gameObject().GetComponent<Canvas>();
    return c && c->isRootCanvas() ? c : nullptr;
}

}  // namespace

// A new element needs laying out, which the UI's walk does.
RectTransform::RectTransform() { UiSystem::MarkChanged(); }

RectTransform::LayoutPass::LayoutPass() { g_pass = ++g_lastPass; }

void RectTransform::InvalidateLayout() {
    ++g_layoutGeneration;
    ForgetPassRects();
}

uint64_t RectTransform::LayoutGeneration() { return g_layoutGeneration; }

RectTransform::LayoutPass::~LayoutPass() { g_pass = 0; }

RectTransform* RectTransform::Of(Transform* t) {
    if (!t) return nullptr;
    // Comparing the type's identity first spares the cast's walk of the class tree for the two
    // transform types that exist; anything else still gets the full check.
    const std::type_info& type = typeid(*t);
    if (&type == &typeid(RectTransform)) return static_cast<RectTransform*>(t);
    if (&type == &typeid(Transform)) return nullptr;
    return dynamic_cast<RectTransform*>(t);
}

const RectTransform* RectTransform::Of(const Transform* t) { return Of(const_cast<Transform*>(t)); }

void RectTransform::SetAnchorMin(glm::vec2 v) {
    anchorMin_ = v;
    ForgetPassRects();
    ApplyLayoutRecursive();
}

void RectTransform::SetAnchorMax(glm::vec2 v) {
    anchorMax_ = v;
    ForgetPassRects();
    ApplyLayoutRecursive();
}

void RectTransform::SetPivot(glm::vec2 v) {
    pivot_ = v;
    ForgetPassRects();
    ApplyLayoutRecursive();
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    anchoredPosition_ = v;
    // Children hang from this rectangle's size and pivot, not its position: only this one moves.
    ApplyLayout();
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
    sizeDelta_ = v;
    ForgetPassRects();
    ApplyLayoutRecursive();
}

void RectTransform::SetSize(glm::vec2 size) {
    glm::vec2 parentSize = ParentRect(*this) ? ParentRect(*this)->rect().size() : glm::vec2(0);
    SetSizeDelta(size - parentSize * (anchorMax_ - anchorMin_));
}

UiRect RectTransform::rect() const {
    if (g_pass && cachedPass_ == g_pass) return cachedRect_;
    glm::vec2 size;
    if (Canvas* c = RootCanvasOn(*this)) {
        size = c->size();
    } else {
        const RectTransform* p = ParentRect(*this);
        glm::vec2 parentSize = p ? p->rect().size() : glm::vec2(0);
        size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    }
    UiRect r;
    r.min = -pivot_ * size;
    r.max = r.min + size;
    if (g_pass) {
        cachedRect_ = r;
        cachedPass_ = g_pass;
    }
    return r;
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = this; t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

glm::vec3 RectTransform::LaidOutPosition() const {
    const RectTransform* p = ParentRect(*this);
    if (!p) return {anchoredPosition_, placed_.z};
    UiRect pr = p->rect();
    glm::vec2 aMin = pr.min + anchorMin_ * pr.size();
    glm::vec2 aMax = pr.min + anchorMax_ * pr.size();
    glm::vec2 reference = aMin + (aMax - aMin) * pivot_;
    return {reference + anchoredPosition_, placed_.z};
}

void RectTransform::ApplyLayout() {
    laidOutGeneration_ = g_layoutGeneration;
    if (Canvas* c = RootCanvasOn(*this)) {
        c->PlaceRoot();
        return;
    }
    glm::vec3 want = LaidOutPosition();
    placed_ = want;
    if (want == localPosition()) return;
    placing_ = true;
    SetLocalPosition(want);
    placing_ = false;
}

void RectTransform::ApplyLayoutRecursive() {
    // Placing elements changes no rectangle: within one placing of the subtree each rectangle is
    // worked out once, not again for every element below it (a copied screen sets every element's
    // anchors and size one by one, each placing everything below it).
    if (g_pass) return ApplyLayoutBelow();
    LayoutPass pass;
    ApplyLayoutBelow();
}

void RectTransform::ApplyLayoutBelow() {
    ApplyLayout();
    for (Transform* child : children())
        if (RectTransform* r = Of(child)) r->ApplyLayoutBelow();
}

void RectTransform::OnPoseChanged() {
    UiSystem::NoteMoved(*this);
    if (placing_) return;
    glm::vec3 lp = localPosition();
    if (lp == placed_) return;
    // Someone moved the local position (a tween, a re-parent): the anchored position follows it.
    glm::vec3 laidOut = LaidOutPosition();
    anchoredPosition_ += glm::vec2(lp) - glm::vec2(laidOut);
    placed_ = lp;
}

void RectTransform::OnParentChanged() {
    // The new parent's rectangle places this element, and through its size everything below it.
    ForgetPassRects();
    std::vector<RectTransform*> stack{this};
    while (!stack.empty()) {
        RectTransform* r = stack.back();
        stack.pop_back();
        r->laidOutGeneration_ = 0;
        for (Transform* child : r->children())
            if (RectTransform* c = Of(child)) stack.push_back(c);
    }
}

// Siblings draw in their order: the UI draws anew.
void RectTransform::OnSiblingOrderChanged() { UiSystem::MarkChanged(); }

void RectTransform::LayOutFromTop() const {
    std::optional<LayoutPass> pass;
    if (!g_pass) pass.emplace();
    std::vector<RectTransform*> chain;
    for (Transform* t = const_cast<RectTransform*>(this); t; t = t->parent())
        if (RectTransform* r = Of(t)) chain.push_back(r);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->ApplyLayout();
}

glm::mat4 RectTransform::LocalToScreenMatrix() const {
    LayOutFromTop();
    Canvas* c = canvas();
    return c ? c->WorldToScreen() * localToWorldMatrix() : localToWorldMatrix();
}

glm::vec2 RectTransform::LocalToScreen(glm::vec2 local) const {
    return glm::vec2(LocalToScreenMatrix() * glm::vec4(local, 0, 1));
}

UiRect RectTransform::ScreenRect() const {
    UiRect r = rect();
    glm::vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    const glm::mat4 m = LocalToScreenMatrix();
    auto toScreen = [&m](glm::vec2 p) { return glm::vec2(m * glm::vec4(p, 0, 1)); };
    UiRect out;
    out.min = out.max = toScreen(corners[0]);
    for (int i = 1; i < 4; ++i) {
        glm::vec2 p = toScreen(corners[i]);
        out.min = glm::min(out.min, p);
        out.max = glm::max(out.max, p);
    }
    return out;
}

bool ScreenRectContains(const glm::mat4& m, const UiRect& rect, glm::vec2 screen) {
    // Only the plane of the rectangle matters: screen = a x + b y + t.
    glm::vec2 a(m[0]), b(m[1]), t(m[3]);
    float det = a.x * b.y - a.y * b.x;
    if (!(std::fabs(det) > 1e-6f)) return false;
    glm::vec2 d = screen - t;
    glm::vec2 local((d.x * b.y - d.y * b.x) / det, (a.x * d.y - a.y * d.x) / det);
    return rect.Contains(local);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    const glm::mat4 m = LocalToScreenMatrix();
    return ScreenRectContains(m, rect(), screen);
}

}  // namespace platform
