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

    /// Emits the graphic's triangles. Called by the UI system once per drawn frame.
    virtual void Draw(UiDrawContext& ctx) = 0;

protected:
    template <class T>
    static void AddGraphicFields(Fields<T>& f) {
        f.Add("color", &T::color);
        f.Add("raycastTarget", &T::raycastTarget);
    }

private:
    Color controlTint_;
};

}  // namespace platform
