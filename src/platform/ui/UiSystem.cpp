#include "platform/ui/UiSystem.h"

#include <SDL.h>

#include <algorithm>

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

void FindCanvases(Transform& t, std::vector<Canvas*>& out) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    if (Canvas* c = go.GetComponent<Canvas>()) {
        if (c->enabled()) out.push_back(c);
        return;
    }
    for (Transform* child : t.children()) FindCanvases(*child, out);
}

Selectable* ControlFor(const Graphic& hit) {
    for (Transform* t = &hit.transform(); t; t = t->parent())
        for (Selectable* s : t->gameObject().GetComponents<Selectable>())
            if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

}  // namespace

UiSystem::UiSystem() {
    Bind();
}

UiSystem::~UiSystem() {
    if (focused_) StopTextInput();
    if (draw_ && UiDraw::Get() == draw_) {
        draw_->SetOverlayCallback({});
        for (auto& [key, entry] : spriteTextures_) draw_->DestroyTexture(entry.texture);
    }
    if (g_liveEpoch == epoch_) g_liveEpoch = 0;
}

UiSystem* UiSystem::Find() {
    return Engine::exists() ? Engine::Get().GetSystem<UiSystem>() : nullptr;
}

uint64_t UiSystem::liveEpoch() {
    return g_liveEpoch;
}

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

// ---- Layout and picking -----------------------------------------------------------------------

void UiSystem::Collect() {
    canvases_.clear();
    entries_.clear();
    if (!Engine::exists()) return;
    std::vector<Canvas*> roots;
    for (GameObject* g : Engine::Get().LiveRoots()) FindCanvases(g->transform(), roots);
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : roots) {
        if (auto* rt = dynamic_cast<RectTransform*>(&c->transform())) rt->ApplyLayout();
        canvases_.push_back({c, c->WorldToScreen(), c->scaleFactor()});
        CollectTree(c->transform(), GroupState{}, canvases_.size() - 1);
    }
}

void UiSystem::CollectTree(Transform& t, const GroupState& parent, size_t canvas) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    GroupState state = GroupState::Below(parent, go);
    if (auto* rt = dynamic_cast<RectTransform*>(&t)) rt->ApplyLayout();
    for (Selectable* s : go.GetComponents<Selectable>())
        if (s->isActiveAndEnabled()) s->UpdateTint();
    for (Graphic* g : go.GetComponents<Graphic>())
        if (g->enabled()) entries_.push_back({g, state, canvas});
    for (Transform* child : t.children()) CollectTree(*child, state, canvas);
}

void UiSystem::UpdateLayout() {
    Collect();
}

Graphic* UiSystem::Raycast(glm::vec2 screen) {
    Collect();
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        Graphic* g = it->graphic;
        RectTransform* rt = g->rectTransform();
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

// ---- Events -------------------------------------------------------------------------------------

void UiSystem::DispatchUiEvents() {
    Bind();
    if (!Input::GetMouseButton()) {
        if (Selectable* p = pressed_.get()) p->SetPressed(false);
        pressed_.reset();
    }
    if (Input::GetMouseButtonDown())
        HandlePress(Input::mousePosition());
    else
        Collect();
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

InputField* UiSystem::focusedField() const {
    return focused_.get();
}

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

// ---- Drawing ------------------------------------------------------------------------------------

void UiSystem::Render() {
    Bind();
}

TextureId UiSystem::SpriteTexture(const Sprite& sprite) {
    uint64_t key = sprite.id().key();
    if (auto it = spriteTextures_.find(key); it != spriteTextures_.end()) return it->second.texture;
    if (!draw_) return 0;
    TextureId t = draw_->CreateTexture(sprite.width(), sprite.height(), sprite.pixels().data());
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
    Collect();
    UiMeshBatch batch(draw_);
    FrameStats stats;
    for (const Entry& e : entries_) {
        RectTransform* rt = e.graphic->rectTransform();
        if (!rt) continue;
        const CanvasPass& pass = canvases_[e.canvas];
        Color tint = e.graphic->controlTint();
        tint.a *= e.group.alpha;
        UiDrawContext ctx{*this, batch, pass.worldToScreen * rt->localToWorldMatrix(), tint, pass.scale};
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
