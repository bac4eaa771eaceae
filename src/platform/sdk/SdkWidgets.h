#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <string>

#include "platform/core/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform::sdkui {

/// A colour of the house palette (content/ui/style.json), or `fallback` when the sheet lacks it.
Color Palette(const std::string& name, Color fallback);
/// The same colour with another alpha.
Color WithAlpha(Color c, float alpha);

/// Where an element sits in its parent: anchors, then offset and size in reference pixels.
struct Place {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};

    /// Fills the parent, inset by `margin` on every side.
    static Place Fill(float margin = 0);
    /// Centred on the anchor point `anchor`.
    static Place At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
};

GameObject* Element(const std::string& name, Transform* parent, const Place& place);
/// A UI root drawn over everything else (for SDK panels), in the persistent scene.
GameObject* OverlayCanvas(const std::string& name, int sortingOrder);

/// An image of a generated sprite ("ui-rounded", "ui-pill", "ui-circle"; empty: a plain rectangle).
Image* Shape(GameObject* go, const std::string& sprite, Color color, bool takesPress = false);
Text* Label(GameObject* go, const std::string& text, int fontSize, Color color, bool bold = false);
/// A pill or circle with a label that runs `onClick` when pressed.
Button* PushButton(GameObject* go, const std::string& sprite, Color color, const std::string& label, int fontSize,
                   std::function<void()> onClick);
/// A full-size dimmer that takes every press under the panel.
GameObject* Blocker(Transform* parent, float alpha);

}  // namespace platform::sdkui
