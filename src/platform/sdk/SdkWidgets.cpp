/*
 * Provides the building blocks for the SDK's panels. Element creates a rectangle from a Place, and
 * Shape, Label and PushButton add the visible and pressable components to it. Colours come from
 * the current style sheet by name, with a fallback given by the caller.
 */
#include "platform/sdk/SdkWidgets.h"

#include "platform/core/Asset.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiStyle.h"

namespace platform::sdkui {

// The local colour is used only when the style sheet resolves the name.
Color Palette(const std::string& name, Color fallback) {
    Color c;
    return StyleSheet::Current().ResolveColor(name, c) ? c : fallback;
}

Color WithAlpha(Color c, float alpha) {
    c.a = alpha;
    return c;
}

// The anchors span the whole parent, so the size is a difference from the parent's: a margin of 10
// in a 400 by 300 parent gives -20 each way, hence 380 by 280, centred.
Place Place::Fill(float margin) { return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {-2 * margin, -2 * margin}}; }

// Both anchors are the same point, so here the size is the element's own size.
Place Place::At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) { return {anchor, anchor, position, size}; }

GameObject* Element(const std::string& name, Transform* parent, const Place& place) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    // The cast holds because CreateWith made the object with a RectTransform.
    auto& rt = static_cast<RectTransform&>(go->transform());
    rt.SetAnchorMin(place.anchorMin);
    rt.SetAnchorMax(place.anchorMax);
    rt.SetSizeDelta(place.size);
    rt.SetAnchoredPosition(place.position);
    return go;
}

GameObject* OverlayCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name);
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    // Lets the canvas, and whatever hangs below it, outlive a scene change.
    DontDestroyOnLoad(go);
    return go;
}

Image* Shape(GameObject* go, const std::string& sprite, Color color, bool takesPress) {
    Image* image = go->AddComponent<Image>();
    // An empty name leaves the image without a sprite, which is how Blocker gets its plain area of
    // colour.
    if (!sprite.empty()) {
        image->sprite = Ref<Sprite>(AssetRegistry::Get().Find<Sprite>(sprite));
        // Circles keep their shape; panels and pills stretch between rounded corners.
        image->type = sprite == "ui-circle" ? ImageType::Simple : ImageType::Sliced;
        image->preserveAspect = sprite == "ui-circle";
    }
    image->color = color;
    image->raycastTarget = takesPress;
    return image;
}

Text* Label(GameObject* go, const std::string& text, int fontSize, Color color, bool bold) {
    Text* label = go->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->bold = bold;
    // Text lets presses through, so a label on top of a button doesn't take them from it.
    label->raycastTarget = false;
    return label;
}

Button* PushButton(GameObject* go, const std::string& sprite, Color color, const std::string& label, int fontSize,
                   std::function<void()> onClick) {
    // The shape has to take presses, because the label placed over it doesn't.
    Shape(go, sprite, color, true);
    Button* button = go->AddComponent<Button>();
    button->listeners.Add(std::move(onClick));
    GameObject* text = Element("Label", &go->transform(), Place::Fill());
    Label(text, label, fontSize, Palette("white", Color::white()), true);
    return button;
}

// Fills the parent with a tinted area that takes presses, which keeps them from what lies beneath.
// Panel content has to be added after it to be drawn on top.
GameObject* Blocker(Transform* parent, float alpha) {
    GameObject* go = Element("Blocker", parent, Place::Fill());
    Shape(go, "", WithAlpha(Palette("inkDeep", {0.06f, 0.09f, 0.17f, 1}), alpha), true);
    return go;
}

}  // namespace platform::sdkui
