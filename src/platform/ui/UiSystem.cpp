#include "platform/ui/UiSystem.h"

#include <SDL.h>

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiMeshBatch.h"

namespace platform {

namespace {

uint64_t g_nextEpoch = 1;
uint64_t g_liveEpoch = 0;

// SDL's text input needs its video subsystem; headless runs without one type through injection only.
void StartTextInput() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void StopTextInput() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

// What a component is to the UI, found once per C++ type: the per-frame walks then sort an
// object's components with a pointer comparison instead of a cast for each kind.
struct UiKinds {
    bool graphic = false;
    bool selectable = false;
    bool group = false;
};

const UiKinds& KindsOf(Component& c) {
    static std::unordered_map<const std::type_info*, UiKinds> known;
    const std::type_info* type = &typeid(c);
    auto it = known.find(type);
    if (it != known.end()) return it->second;
    UiKinds k;
    k.graphic = dynamic_cast<Graphic*>(&c) != nullptr;
    k.selectable = dynamic_cast<Selectable*>(&c) != nullptr;
    k.group = dynamic_cast<CanvasGroup*>(&c) != nullptr;
    return known.emplace(type, k).first->second;
}

// The roots of the UI trees now drawn, in drawing order: canvases that are active and enabled,
// have no canvas above them (a canvas below another is part of that one's tree, enabled or
// not), and belong to a loaded scene; by sorting order, ties in hierarchy order.
std::vector<Canvas*> RootCanvases() {
    struct Placed {
        Canvas* canvas;
        std::vector<int> path;  // root index, then sibling indices down to the canvas
    };
    std::vector<Placed> placed;
    std::vector<GameObject*> roots;
    for (const Ref<Canvas>& ref : Canvas::Enabled()) {
        Canvas* c = ref.get();
        if (!c || !c->isRootCanvas()) continue;
        if (roots.empty()) roots = Engine::Get().LiveRoots();
        std::vector<int> path;
        const Transform* t = &c->transform();
        for (; t->parent(); t = t->parent()) path.push_back(t->GetSiblingIndex());
        auto root = std::find(roots.begin(), roots.end(), &t->gameObject());
        if (root == roots.end()) continue;
        path.push_back(static_cast<int>(root - roots.begin()));
        std::reverse(path.begin(), path.end());
        placed.push_back({c, std::move(path)});
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.path < b.path;
    });
    std::vector<Canvas*> out;
    out.reserve(placed.size());
    for (const Placed& p : placed) out.push_back(p.canvas);
    return out;
}

// Selectable::UpdateTint, with the group state the walk from the top already has in hand
// instead of walking up again for every control.
void Tint(Selectable& s, bool groupsInteractable) {
    if (!s.targetGraphic.id()) {
        s.UpdateTint();
        return;
    }
    Graphic* g = s.targetGraphic.get();
    if (!g) return;
    bool interactable = s.interactable && groupsInteractable;
    g->SetControlTint(!interactable ? s.disabledColor : s.pressed() ? s.pressedColor : s.normalColor);
}

Selectable* ControlFor(const Graphic& hit) {
    for (Transform* t = &hit.transform(); t; t = t->parent())
        for (Selectable* s : t->gameObject().GetComponents<Selectable>())
            if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

}  // namespace

UiSystem::UiSystem() { Bind(); }

UiSystem::~UiSystem() {
    if (focused_) StopTextInput();
    if (draw_ && UiDraw::Get() == draw_) {
        draw_->SetOverlayCallback({});
        for (auto& [key, entry] : spriteTextures_) draw_->DestroyTexture(entry.texture);
    }
    if (g_liveEpoch == epoch_) g_liveEpoch = 0;
}

UiSystem* UiSystem::Find() { return Engine::exists() ? Engine::Get().GetSystem<UiSystem>() : nullptr; }

uint64_t UiSystem::liveEpoch() { return g_liveEpoch; }

void UiSystem::Bind() {
    UiDraw* d = UiDraw::Get();
    if (d == draw_ && epoch_ != 0) return;
    // The textures of another renderer mean nothing to this one.
    spriteTextures_.clear();
    draw_ = d;
    epoch_ = g_nextEpoch++;
    g_liveEpoch = d ? epoch_ : 0;
    if (d) d->SetOverlayCallback([this] { DrawOverlay(); });
}

void UiSystem::Collect() {
    canvases_.clear();
    entries_.clear();
    if (!Engine::exists()) return;
    const std::vector<Canvas*> roots = RootCanvases();
    for (Canvas* c : roots)
        if (c->TakeSizeChange()) RectTransform::InvalidateLayout();
    for (Canvas* c : roots) {
        if (RectTransform* rt = RectTransform::Of(&c->transform())) rt->ApplyLayout();
        canvases_.push_back({c, c->WorldToScreen(), c->scaleFactor()});
        Transform* above = c->transform().parent();
        bool interactableAbove = !above || GroupState::Of(above->gameObject()).interactable;
        CollectTree(c->transform(), GroupState{}, interactableAbove, canvases_.size() - 1);
    }
}

void UiSystem::CollectTree(Transform& t, const GroupState& parent, bool interactableAbove, size_t canvas) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    RectTransform* rt = RectTransform::Of(&t);
    if (rt && rt->needsLayout()) rt->ApplyLayout();
    GroupState state = parent;
    // Most objects have a handful of components: their kinds are looked up once for both loops.
    constexpr size_t kKept = 16;
    const UiKinds* kinds[kKept];
    const auto& components = go.components();
    for (size_t i = 0; i < components.size() && i < kKept; ++i) kinds[i] = &KindsOf(*components[i]);
    auto kindOf = [&](size_t i) -> const UiKinds& { return i < kKept ? *kinds[i] : KindsOf(*components[i]); };
    for (size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        const UiKinds& k = kindOf(i);
        if (!k.group) continue;
        auto& g = static_cast<CanvasGroup&>(c);
        if (!g.enabled()) continue;
        if (g.ignoreParentGroups) {
            state = GroupState{};
            interactableAbove = true;
        }
        state.alpha *= g.alpha;
        state.interactable = state.interactable && g.interactable;
        state.blocksRaycasts = state.blocksRaycasts && g.blocksRaycasts;
    }
    for (size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        const UiKinds& k = kindOf(i);
        if (k.selectable && c.enabled()) Tint(static_cast<Selectable&>(c), interactableAbove && state.interactable);
        if (k.graphic && c.enabled()) entries_.push_back({static_cast<Graphic*>(&c), rt, state, canvas});
    }
    for (Transform* child : t.children()) CollectTree(*child, state, interactableAbove, canvas);
}

void UiSystem::UpdateLayout() {
    RectTransform::LayoutPass pass;
    Collect();
}

Graphic* UiSystem::Raycast(glm::vec2 screen) {
    RectTransform::LayoutPass pass;
    Collect();
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        Graphic* g = it->graphic;
        RectTransform* rt = it->rect;
        if (!g->raycastTarget || !it->group.blocksRaycasts || !rt) continue;
        glm::mat4 m = canvases_[it->canvas].worldToScreen * rt->localToWorldMatrix();
        if (ScreenRectContains(m, rt->rect(), screen)) return g;
    }
    return nullptr;
}

Selectable* UiSystem::ControlAt(glm::vec2 screen) {
    Graphic* hit = Raycast(screen);
    return hit ? ControlFor(*hit) : nullptr;
}

void UiSystem::DispatchUiEvents() {
    Bind();
    if (!Input::GetMouseButton()) {
        if (Selectable* p = pressed_.get()) p->SetPressed(false);
        pressed_.reset();
    }
    if (Input::GetMouseButtonDown()) {
        HandlePress(Input::mousePosition());
    } else if (!draw_) {
        // With a renderer, the drawing's walk lays out and tints later in this frame; one walk a frame is enough.
        RectTransform::LayoutPass pass;
        Collect();
    }
    if (InputField* f = focused_.get()) Engine::Guard("InputField", [f] { f->ProcessTyping(); });
}

void UiSystem::HandlePress(glm::vec2 screen) {
    Graphic* hit = Raycast(screen);
    lastPressTaken_ = hit != nullptr;
    Selectable* target = hit ? ControlFor(*hit) : nullptr;
    if (InputField* f = focused_.get(); f && f != target) f->DeactivateInputField();
    if (!target || !target->IsInteractable()) return;
    if (Selectable* old = pressed_.get()) old->SetPressed(false);
    target->SetPressed(true);
    pressed_ = target;
    // The handler may destroy the control; nothing here touches it afterwards.
    Engine::Guard("UI press", [target] { target->OnPress(); });
}

InputField* UiSystem::focusedField() const { return focused_.get(); }

void UiSystem::SetFocus(InputField* field) {
    InputField* old = focused_.get();
    if (old == field) return;
    focused_ = field;
    if (old) old->DeactivateInputField();
    StartTextInput();
}

void UiSystem::ClearFocus(InputField* field) {
    if (focused_.get() != field) return;
    focused_.reset();
    StopTextInput();
}

void UiSystem::Render() { Bind(); }

TextureId UiSystem::SpriteTexture(const Sprite& sprite) {
    uint64_t key = sprite.id().key();
    if (auto it = spriteTextures_.find(key); it != spriteTextures_.end()) return it->second.texture;
    if (!draw_) return 0;
    // Without pixels to draw, a generated sprite need not be painted at all.
    const uint8_t* rgba = draw_->drawsPixels() ? sprite.pixels().data() : nullptr;
    TextureId t = draw_->CreateTexture(sprite.width(), sprite.height(), rgba);
    spriteTextures_[key] = {Ref<Sprite>(const_cast<Sprite*>(&sprite)), t};
    return t;
}

void UiSystem::ForgetDeadSprites() {
    for (auto it = spriteTextures_.begin(); it != spriteTextures_.end();) {
        if (it->second.sprite) {
            ++it;
            continue;
        }
        if (draw_) draw_->DestroyTexture(it->second.texture);
        it = spriteTextures_.erase(it);
    }
}

void UiSystem::DrawOverlay() {
    // Drawing changes no layout: every rectangle is computed once for the whole pass.
    RectTransform::LayoutPass pass;
    Collect();
    UiMeshBatch batch(draw_);
    FrameStats stats;
    for (const Entry& e : entries_) {
        RectTransform* rt = e.rect;
        if (!rt) continue;
        const CanvasPass& canvas = canvases_[e.canvas];
        Color tint = e.graphic->controlTint();
        tint.a *= e.group.alpha;
        UiDrawContext ctx{*this, batch, canvas.worldToScreen * rt->localToWorldMatrix(), tint, canvas.scale};
        Graphic* g = e.graphic;
        Engine::Guard("UI draw", [g, &ctx] { g->Draw(ctx); });
        ++stats.graphics;
    }
    DrawCaret(batch);
    batch.Flush();
    stats.drawCalls = batch.drawCalls();
    stats.triangles = batch.triangles();
    stats_ = stats;
    if (++frames_ % 600 == 0) ForgetDeadSprites();
}

void UiSystem::DrawCaret(UiMeshBatch& batch) {
    InputField* f = focused_.get();
    Text* t = f ? f->textComponent.get() : nullptr;
    UiRect caret;
    if (!t || !t->gameObject().activeInHierarchy() || !t->rectTransform() || !f->CaretRect(caret)) return;
    Canvas* root = t->rectTransform()->canvas();
    for (const CanvasPass& pass : canvases_) {
        if (pass.canvas != root) continue;
        Color tint(1, 1, 1, GroupState::Of(t->gameObject()).alpha);
        UiDrawContext ctx{*this, batch, pass.worldToScreen * t->rectTransform()->localToWorldMatrix(), tint,
                          pass.scale};
        ctx.Quad(0, caret, {{0, 0}, {1, 1}}, t->color);
        return;
    }
}

}  // namespace platform
