#pragma once
#include <cstdint>
#include <glm/vec2.hpp>

#include "platform/core/FieldsFwd.h"
#include "platform/core/Transform.h"

namespace platform {

class Canvas;

/// An axis-aligned rectangle: `min` is the lower-left corner (x right, y up).
struct UiRect {
    glm::vec2 min{0};
    glm::vec2 max{0};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

/// Whether a window-pixel point lies in `rect` drawn through `toScreen` (element space to window
/// pixels). A rectangle squashed to no area contains nothing.
bool ScreenRectContains(const glm::mat4& toScreen, const UiRect& rect, glm::vec2 screen);

/// The transform of a UI element: a rectangle placed by anchors in its parent's rectangle.
/// Units are reference pixels of the canvas (x right, y up). The anchored position is the offset
/// of the pivot from the anchor reference point; the local position of the Transform follows it,
/// and moving the local position moves the anchored position by the same amount.
class RectTransform : public Transform {
public:
    static void RegisterFields(Fields<RectTransform>& f);
    RectTransform();

    /// Anchors as fractions of the parent's rectangle, (0,0) lower left to (1,1) upper right.
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    /// The point the element turns and scales about, as a fraction of its own rectangle.
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    /// The size minus the size of the anchor rectangle (equal to the size when both anchors meet).
    glm::vec2 sizeDelta() const { return sizeDelta_; }

    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetPivot(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    /// Sets the size by changing `sizeDelta`, for the current anchors.
    void SetSize(glm::vec2 size);

    /// The rectangle in this element's own space (the pivot is the origin).
    UiRect rect() const;
    /// The canvas this element is drawn by (the outermost one above it), or null.
    Canvas* canvas() const;

    /// A point of this element's own space, in window pixels (origin bottom-left). Lays out first.
    glm::vec2 LocalToScreen(glm::vec2 local) const;
    /// The axis-aligned bounds of this element in window pixels. Lays out first.
    UiRect ScreenRect() const;
    /// Whether a window-pixel point lies in the (possibly turned and scaled) rectangle.
    /// A rectangle squashed to no area contains nothing.
    bool ContainsScreenPoint(glm::vec2 screen) const;

    /// For the UI system: takes in moves of the local position, then places this element from its
    /// anchors in the parent's rectangle. Parents first.
    void ApplyLayout();
    /// Whether the element may stand elsewhere than ApplyLayout would put it: it is new, it moved
    /// to another parent, or something changed every element's place (see InvalidateLayout) since
    /// it was last laid out. The setters above lay out at once what they change, so an element
    /// that needs no layout keeps its place and the UI system's pass skips it.
    bool needsLayout() const { return laidOutGeneration_ != LayoutGeneration(); }
    /// Every element needs layout again: a canvas changed size, or came or went.
    static void InvalidateLayout();
    static uint64_t LayoutGeneration();
    /// ApplyLayout for this element and everything below it.
    void ApplyLayoutRecursive();

    /// The RectTransform `t` is, or null: the cheap test the UI's passes make for every element.
    static RectTransform* Of(Transform* t);
    static const RectTransform* Of(const Transform* t);

    /// While one is alive, each element's rectangle is computed once and reused: the UI system
    /// holds one over a layout-and-draw pass, during which no element's size may change through
    /// anything but the setters above (which drop what was reused). Passes do not nest.
    class LayoutPass {
    public:
        LayoutPass();
        ~LayoutPass();
        LayoutPass(const LayoutPass&) = delete;
        LayoutPass& operator=(const LayoutPass&) = delete;
    };

protected:
    void OnPoseChanged() override;
    void OnParentChanged() override;
    void OnSiblingOrderChanged() override;

private:
    glm::vec3 LaidOutPosition() const;
    void ApplyLayoutBelow();
    /// The whole chain from the outermost RectTransform down to this one.
    void LayOutFromTop() const;
    /// This element's own space to window pixels. Lays out first.
    glm::mat4 LocalToScreenMatrix() const;

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 anchoredPosition_{0};
    glm::vec2 sizeDelta_{100, 100};
    // The local position this element was last placed at; a different one was set from outside.
    glm::vec3 placed_{0};
    bool placing_ = false;
    uint64_t laidOutGeneration_ = 0;
    // rect() of the current layout pass, valid while cachedPass_ is that pass's number.
    mutable UiRect cachedRect_;
    mutable uint64_t cachedPass_ = 0;
};

}  // namespace platform
