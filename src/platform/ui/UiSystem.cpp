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
#include "platform/ui/Strings.h"
#include "platform/ui/UiMeshBatch.h"

namespace platform {

namespace {

uint64_t g_nextEpoch = 1;
uint64_t g_liveEpoch = 0;
// Counts the changes that make the next draw walk the tree (see UiSystem::MarkChanged).
uint64_t g_changes = 1;
// The keys of the elements moved since the last draw; past a few thousand, the draw walks anyway.
std::vector<uint64_t> g_moved;
constexpr size_t kMovedKept = 4096;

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

void UiSystem::MarkChanged() { ++g_changes; }

void UiSystem::NoteMoved(const RectTransform& element) {
    if (g_moved.size() >= kMovedKept) {
        ++g_changes;
        return;
    }
    g_moved.push_back(element.id().key());
}

void UiSystem::Collect() {
    canvases_.clear();
    entries_.clear();
    groupsMet_.clear();
    controlsMet_.clear();
    hiddenMet_.clear();
    if (!Engine::exists()) return;
    const std::vector<Canvas*> roots = RootCanvases();
    for (Canvas* c : roots)
        if (c->TakeSizeChange()) RectTransform::InvalidateLayout();
    for (Canvas* c : roots) {
        if (RectTransform* rt = RectTransform::Of(&c->transform())) rt->ApplyLayout();
        canvases_.push_back({c, c->WorldToScreen(), c->scaleFactor()});
        Transform* above = c->transform().parent();
        bool interactableAbove = !above || GroupState::Of(above->gameObject()).interactable;
        // The groups above a canvas make its controls inert: the next frames check them too.
        for (Transform* t = above; t; t = t->parent())
            for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) groupsMet_.push_back(g);
        CollectTree(c->transform(), GroupState{}, interactableAbove, canvases_.size() - 1);
    }
}

void UiSystem::CollectTree(Transform& t, const GroupState& parent, bool interactableAbove, size_t canvas) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) {
        hiddenMet_.push_back(&go);
        return;
    }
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
        groupsMet_.push_back(&g);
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
        if (k.selectable && c.enabled()) {
            const bool groupsInteractable = interactableAbove && state.interactable;
            Tint(static_cast<Selectable&>(c), groupsInteractable);
            controlsMet_.emplace_back(static_cast<Selectable*>(&c), groupsInteractable);
        }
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
        // Kept triangles may name the texture, and a new texture may take its number.
        last_.valid = false;
    }
}

void UiSystem::DrawOverlay() {
    UiMeshBatch batch(draw_);
    int redrawn = 0;
    if (!DrawFromLast(batch, redrawn)) {
        DrawAnew(batch);
        redrawn = static_cast<int>(last_.drawn.size());
    }
    DrawCaret(batch);
    batch.Flush();
    stats_ = {static_cast<int>(last_.drawn.size()), batch.drawCalls(), batch.triangles(), redrawn};
    g_moved.clear();
    if (++frames_ % 600 == 0) ForgetDeadSprites();
}

bool UiSystem::DrawGraphic(Graphic& g, UiMeshBatch& batch, const glm::mat4& toScreen, float groupAlpha, float scale) {
    Color tint = g.controlTint();
    tint.a *= groupAlpha;
    UiDrawContext ctx{*this, batch, toScreen, tint, scale};
    bool drawn = false;
    Engine::Guard("UI draw", [&g, &ctx, &drawn] {
        g.Draw(ctx);
        drawn = true;
    });
    return drawn;
}

void UiSystem::DrawAnew(UiMeshBatch& batch) {
    // Drawing changes no layout: every rectangle is computed once for the whole pass.
    RectTransform::LayoutPass pass;
    Collect();
    last_.drawn.clear();
    last_.capture.Clear();
    batch.SetCapture(&last_.capture);
    bool clean = true;
    for (const Entry& e : entries_) {
        RectTransform* rt = e.rect;
        if (!rt) continue;
        const CanvasPass& canvas = canvases_[e.canvas];
        LastDraw::Drawn d{e.graphic, rt->id().key(), e.group.alpha, e.canvas, last_.capture.runs.size(), 0};
        // A graphic that throws is drawn, and reported, again every frame.
        clean = DrawGraphic(*e.graphic, batch, canvas.worldToScreen * rt->localToWorldMatrix(), e.group.alpha,
                            canvas.scale) &&
                clean;
        d.endRun = last_.capture.runs.size();
        last_.capture.Seal();
        last_.drawn.push_back(d);
    }
    batch.SetCapture(nullptr);
    batch.EmitAgain(last_.capture, 0, last_.capture.runs.size());
    KeepWhatTheWalkSaw(clean);
}

void UiSystem::KeepWhatTheWalkSaw(bool clean) {
    last_.canvases.clear();
    for (const CanvasPass& c : canvases_)
        last_.canvases.push_back({c.canvas, c.canvas->transform().version(), c.canvas->sortingOrder, c.canvas->size(),
                                  c.scale, c.worldToScreen});
    last_.groups.clear();
    for (CanvasGroup* g : groupsMet_)
        last_.groups.push_back({g, g->alpha, g->enabled(), g->interactable, g->blocksRaycasts, g->ignoreParentGroups});
    last_.controls.clear();
    for (auto [control, groupsInteractable] : controlsMet_) last_.controls.push_back({control, groupsInteractable});
    last_.hidden.assign(hiddenMet_.begin(), hiddenMet_.end());
    // Laying out may itself have changed things: the count is taken after the walk.
    last_.changes = g_changes;
    last_.epoch = epoch_;
    last_.strings = Strings::epoch();
    last_.valid = clean;
}

bool UiSystem::LastStillHolds() {
    if (!last_.valid || last_.changes != g_changes || last_.epoch != epoch_ || last_.strings != Strings::epoch())
        return false;
    for (const LastDraw::CanvasState& c : last_.canvases) {
        Canvas* canvas = c.canvas.get();
        if (!canvas || canvas->transform().version() != c.version || canvas->sortingOrder != c.sortingOrder ||
            canvas->size() != c.size || canvas->scaleFactor() != c.scale)
            return false;
    }
    for (const LastDraw::GroupSettings& s : last_.groups) {
        CanvasGroup* g = s.group.get();
        if (!g || g->alpha != s.alpha || g->enabled() != s.enabled || g->interactable != s.interactable ||
            g->blocksRaycasts != s.blocksRaycasts || g->ignoreParentGroups != s.ignoreParentGroups)
            return false;
    }
    for (const LastDraw::ControlState& c : last_.controls)
        if (!c.control) return false;
    for (const Ref<GameObject>& ref : last_.hidden) {
        GameObject* go = ref.get();
        if (!go || go->activeInHierarchy()) return false;
    }
    return true;
}

bool UiSystem::DrawFromLast(UiMeshBatch& batch, int& redrawn) {
    // The 3D pass before this has pushed the UI out of the caches: asking for every graphic and
    // control at once lets their reads overlap, and with the checks below, instead of waiting on
    // each in turn. A handle gone stale asks for nothing.
    graphics_.resize(last_.drawn.size());
    for (size_t i = 0; i < last_.drawn.size(); ++i) {
        Graphic* g = last_.drawn[i].graphic.get();
        graphics_[i] = g;
        if (g) g->Prefetch();
    }
    for (const LastDraw::ControlState& c : last_.controls) __builtin_prefetch(c.control.get());
    if (!LastStillHolds()) return false;
    // Controls tint their graphics as the walk would; a graphic then tells whether that changed it.
    for (const LastDraw::ControlState& c : last_.controls) Tint(*c.control.get(), c.groupsInteractable);
    for (Graphic* g : graphics_)
        if (g) g->PrefetchContent();
    RectTransform::LayoutPass pass;
    std::sort(g_moved.begin(), g_moved.end());
    auto unchanged = [](const LastDraw::Drawn& d, Graphic* g) {
        return g && !std::binary_search(g_moved.begin(), g_moved.end(), d.element) && !g->ChangedSinceDraw();
    };
    // A graphic drawn anew into the room its old triangles took leaves the list where it is; only
    // one that needs more or less room starts a new list, from the graphics before it.
    bool rebuilding = false;
    for (size_t i = 0; i < last_.drawn.size(); ++i) {
        LastDraw::Drawn& d = last_.drawn[i];
        Graphic* g = graphics_[i];
        if (unchanged(d, g)) {
            if (rebuilding) MoveRuns(d, last_.capture, d.firstRun, d.endRun);
            continue;
        }
        redrawn_.Clear();
        // Gone without telling (it always tells): it is not drawn, and the next frame walks again.
        if (!g) {
            last_.valid = false;
        } else if (RectTransform* rt = g->rectTransform()) {
            const LastDraw::CanvasState& canvas = last_.canvases[d.canvas];
            batch.SetCapture(&redrawn_);
            if (!DrawGraphic(*g, batch, canvas.worldToScreen * rt->localToWorldMatrix(), d.groupAlpha, canvas.scale))
                last_.valid = false;
            batch.SetCapture(nullptr);
            ++redrawn;
        }
        if (!rebuilding && last_.capture.SameShape(d.firstRun, d.endRun, redrawn_)) {
            for (size_t r = 0; r < redrawn_.runs.size(); ++r) {
                const UiRun& from = redrawn_.runs[r];
                std::copy_n(redrawn_.vertices.begin() + static_cast<std::ptrdiff_t>(from.first), from.count,
                            last_.capture.vertices.begin() +
                                static_cast<std::ptrdiff_t>(last_.capture.runs[d.firstRun + r].first));
            }
            continue;
        }
        if (!rebuilding) spare_.CopyFirstRuns(last_.capture, d.firstRun);
        rebuilding = true;
        MoveRuns(d, redrawn_, 0, redrawn_.runs.size());
    }
    if (rebuilding) std::swap(last_.capture, spare_);
    batch.EmitAgain(last_.capture, 0, last_.capture.runs.size());
    return true;
}

void UiSystem::MoveRuns(LastDraw::Drawn& d, const UiCapture& from, size_t begin, size_t end) {
    const size_t firstRun = spare_.runs.size();
    spare_.AppendRuns(from, begin, end);
    d.firstRun = firstRun;
    d.endRun = spare_.runs.size();
}

void UiSystem::DrawCaret(UiMeshBatch& batch) {
    InputField* f = focused_.get();
    Text* t = f ? f->textComponent.get() : nullptr;
    UiRect caret;
    if (!t || !t->gameObject().activeInHierarchy() || !t->rectTransform() || !f->CaretRect(caret)) return;
    Canvas* root = t->rectTransform()->canvas();
    for (const LastDraw::CanvasState& pass : last_.canvases) {
        if (pass.canvas.get() != root) continue;
        Color tint(1, 1, 1, GroupState::Of(t->gameObject()).alpha);
        UiDrawContext ctx{*this, batch, root->WorldToScreen() * t->rectTransform()->localToWorldMatrix(), tint,
                          pass.scale};
        ctx.Quad(0, caret, {{0, 0}, {1, 1}}, t->color);
        return;
    }
}

}  // namespace platform
