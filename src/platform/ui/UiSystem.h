#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/UiDraw.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiMeshBatch.h"

namespace platform {

class Canvas;
class RectTransform;
class Graphic;
class InputField;
class Selectable;
class Sprite;
class Transform;

/// The UI's part of the frame: after Update it lays out every canvas and hands the pointer's press
/// to the topmost control under it; after the 3D pass it draws every canvas through the renderer's
/// UI overlay. Without a renderer, layout and presses still work.
class UiSystem : public EngineSystem {
public:
    UiSystem();
    ~UiSystem() override;

    /// The UI system of the running engine, or null.
    static UiSystem* Find();

    void DispatchUiEvents() override;
    void Render() override;

    /// Places every element of every canvas for the current window size.
    void UpdateLayout();
    /// The topmost graphic at a window-pixel point that takes the pointer, or null. Transient.
    Graphic* Raycast(glm::vec2 screen);
    /// The control a press at `screen` goes to (it may be inert), or null. Transient.
    Selectable* ControlAt(glm::vec2 screen);
    /// Whether the UI took the last press (something under the pointer blocked it).
    bool lastPressTaken() const { return lastPressTaken_; }

    InputField* focusedField() const;
    /// For InputField: the field now being edited; any other one stops.
    void SetFocus(InputField* field);
    void ClearFocus(InputField* field);

    struct FrameStats {
        int graphics = 0;
        int drawCalls = 0;
        int triangles = 0;
        /// Graphics drawn anew rather than repeated from the frame before.
        int redrawn = 0;
    };
    /// What the last drawn frame submitted.
    const FrameStats& lastFrame() const { return stats_; }

    /// For graphics while drawing: the renderer's texture of a sprite, made on first use.
    TextureId SpriteTexture(const Sprite& sprite);
    UiDraw* draw() const { return draw_; }
    /// Changes whenever the UI binds to another renderer; textures of an older epoch are gone.
    uint64_t epoch() const { return epoch_; }
    /// The epoch whose textures are alive now (0 when none are).
    static uint64_t liveEpoch();

    /// Draws every canvas (the renderer's overlay callback). While no element came, went, resized
    /// or changed its group, the tree is not walked: graphics that moved or changed are drawn anew,
    /// and the others' triangles from the frame before go out again.
    void DrawOverlay();
    /// Something changed that the next draw must walk the tree for: an element resized or was
    /// re-parented, a graphic, canvas, group or control came or went. The UI types call it themselves.
    static void MarkChanged();
    /// An element's pose changed (it or something above it moved): its graphics are drawn anew.
    static void NoteMoved(const RectTransform& element);

private:
    struct Entry {
        Graphic* graphic;
        RectTransform* rect;  // the graphic's element (null: a graphic on a plain Transform)
        GroupState group;
        size_t canvas;
    };
    struct CanvasPass {
        Canvas* canvas;
        glm::mat4 worldToScreen;
        float scale;
    };
    // What the last walk drew, and what it depended on besides each graphic's own settings.
    struct LastDraw {
        bool valid = false;
        uint64_t changes = 0;
        uint64_t epoch = 0;
        uint64_t strings = 0;
        struct CanvasState {
            Ref<Canvas> canvas;
            uint64_t version = 0;
            int sortingOrder = 0;
            glm::vec2 size{0};
            float scale = 1;
            glm::mat4 worldToScreen{1};
        };
        struct GroupSettings {
            Ref<CanvasGroup> group;
            float alpha = 1;
            bool enabled = true;
            bool interactable = true;
            bool blocksRaycasts = true;
            bool ignoreParentGroups = false;
        };
        struct ControlState {
            Ref<Selectable> control;
            bool groupsInteractable = true;
        };
        struct Drawn {
            Ref<Graphic> graphic;
            uint64_t element = 0;  // its transform's key, to look up among the moved ones
            float groupAlpha = 1;
            size_t canvas = 0;
            size_t firstRun = 0;
            size_t endRun = 0;
        };
        std::vector<CanvasState> canvases;
        std::vector<GroupSettings> groups;
        std::vector<ControlState> controls;
        // The hidden objects the walk stopped at: one shown needs laying out.
        std::vector<Ref<GameObject>> hidden;
        std::vector<Drawn> drawn;
        UiCapture capture;
    };
    void Bind();
    void Collect();
    /// Draws from last frame's list when nothing but poses and graphics' own settings changed.
    bool DrawFromLast(UiMeshBatch& batch, int& redrawn);
    bool LastStillHolds();
    /// Puts runs `begin` to `end` of `from` (the graphic's last triangles, or those just drawn) at
    /// the end of `spare_` as the graphic's own.
    void MoveRuns(LastDraw::Drawn& d, const UiCapture& from, size_t begin, size_t end);
    void DrawAnew(UiMeshBatch& batch);
    bool DrawGraphic(Graphic& g, UiMeshBatch& batch, const glm::mat4& toScreen, float groupAlpha, float scale);
    void KeepWhatTheWalkSaw(bool clean);
    /// `interactableAbove`: whether the groups above the canvas (and any reset below it) let controls work.
    void CollectTree(Transform& t, const GroupState& parent, bool interactableAbove, size_t canvas);
    void HandlePress(glm::vec2 screen);
    void DrawCaret(UiMeshBatch& batch);
    void ForgetDeadSprites();

    UiDraw* draw_ = nullptr;
    uint64_t epoch_ = 0;
    struct SpriteSlot {
        Ref<Sprite> sprite;
        TextureId texture;
    };
    std::unordered_map<uint64_t, SpriteSlot> spriteTextures_;
    std::vector<CanvasPass> canvases_;
    std::vector<Entry> entries_;
    // What the walk met besides graphics, for the next frames' checks. Transient like entries_.
    std::vector<CanvasGroup*> groupsMet_;
    std::vector<std::pair<Selectable*, bool>> controlsMet_;
    std::vector<GameObject*> hiddenMet_;
    // The graphics of last_.drawn, looked up once per frame. Transient.
    std::vector<Graphic*> graphics_;
    LastDraw last_;
    UiCapture spare_;
    // One graphic's triangles drawn anew, before they take their place in the list.
    UiCapture redrawn_;
    Ref<Selectable> pressed_;
    Ref<InputField> focused_;
    bool lastPressTaken_ = false;
    FrameStats stats_;
    uint64_t frames_ = 0;
};

}  // namespace platform
