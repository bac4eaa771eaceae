#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Ref.h"

namespace platform {

/// The root of a UI tree, drawn over the 3D scene. Its rectangle covers the window, measured in
/// reference pixels: the scale from reference pixels to window pixels comes from the reference
/// resolution (a 1080x1920 portrait by default) and `matchWidthOrHeight` (0 fits the width, 1 the
/// height, between them a geometric blend). UI world space is reference pixels with the origin at
/// the lower-left corner of the window. A Canvas below another one is part of that one's tree.
class Canvas : public Component {
public:
    static void RegisterFields(Fields<Canvas>& f);

    glm::vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    /// Canvases draw in ascending order (and take the pointer in descending order); ties go by hierarchy.
    int sortingOrder = 0;

    /// Window pixels per reference pixel.
    float scaleFactor() const;
    /// The canvas rectangle in reference pixels.
    glm::vec2 size() const;
    /// The window size the canvas covers: the renderer's frame, or the reference resolution without one.
    glm::vec2 screenSize() const;
    /// No Canvas above this one.
    bool isRootCanvas() const;
    /// From UI world space to window pixels (origin bottom-left).
    glm::mat4 WorldToScreen() const;

    /// For layout: puts a root canvas's transform where its rectangle covers the window.
    void PlaceRoot();
    /// For layout: whether size() changed since the last call (true the first time).
    bool TakeSizeChange();

    /// Every canvas that is active and enabled now (nested ones too), in no particular order;
    /// handles of canvases whose engine is gone are dropped. Lets the UI system find its trees
    /// without walking the whole scene each frame.
    static std::vector<Ref<Canvas>> Enabled();

    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec2 laidOutSize_{-1};
};

}  // namespace platform
