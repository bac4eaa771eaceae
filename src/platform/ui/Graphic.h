#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Math.h"

namespace platform {

class RectTransform;
struct UiDrawContext;

/// Something a canvas draws in its element's rectangle: an image or a text. Drawn only while
/// active and enabled, in hierarchy order (parents under their children, earlier siblings under later).
class Graphic : public Component {
public:
    /// RGBA in 0..1; multiplied with the texture, the control tint and the canvas groups' alpha.
    Color color;
    /// Whether the pointer can hit this graphic (it then takes the press, or blocks it).
    bool raycastTarget = true;

    /// The element's rectangle transform, or null when the object has a plain Transform.
    RectTransform* rectTransform() const;

    /// The colour set by the control this graphic shows (a button's pressed tint); white when none.
    Color controlTint() const { return controlTint_; }
    void SetControlTint(Color tint) { controlTint_ = tint; }

    /// Emits the graphic's triangles. Called by the UI system when it draws the canvas anew.
    virtual void Draw(UiDrawContext& ctx) = 0;
    /// Whether this graphic's own settings (colour, tint, text, sprite, fill, ...) differ from what
    /// its last Draw used. While no graphic of the UI says so and nothing else moved, the UI system
    /// hands the renderer last frame's triangles again. A graphic that cannot tell says yes.
    virtual bool ChangedSinceDraw() const { return true; }

    void OnEnable() override;
    void OnDisable() override;

    /// Asks the memory system for the lines ChangedSinceDraw reads, without waiting for them.
    void Prefetch() const {
        const char* p = reinterpret_cast<const char*>(this);
        for (int line = 0; line < kPrefetchLines; ++line) __builtin_prefetch(p + 64 * line);
    }

    /// The same for what the graphic holds elsewhere (a text's characters).
    virtual void PrefetchContent() const {}

protected:
    static constexpr int kPrefetchLines = 6;
    /// For Draw: keeps the settings every graphic has, as the draw used them.
    void KeepDrawnBase() {
        drawnColor_ = color;
        drawnTint_ = controlTint_;
    }
    bool BaseChangedSinceDraw() const { return !(drawnColor_ == color) || !(drawnTint_ == controlTint_); }

    template <class T>
    static void AddGraphicFields(Fields<T>& f) {
        f.Add("color", &T::color);
        f.Add("raycastTarget", &T::raycastTarget);
    }

private:
    Color controlTint_;
    Color drawnColor_;
    Color drawnTint_;
};

}  // namespace platform
