#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiSystem.h"

namespace platform {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupState::Of(gameObject()).interactable;
}

void Selectable::UpdateTint() {
    // Never set (a control added before its image): take the object's graphic once there is one.
    if (!targetGraphic.id()) targetGraphic = gameObject().GetComponent<Graphic>();
    Graphic* g = targetGraphic.get();
    if (!g) return;
    g->SetControlTint(!IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

// The UI tints only the controls it met on its last walk.
void Selectable::OnEnable() { UiSystem::MarkChanged(); }

void Selectable::OnDisable() {
    UiSystem::MarkChanged();
    pressed_ = false;
    if (Graphic* g = targetGraphic.get()) g->SetControlTint(Color::white());
}

void InvokeBindings(const std::vector<Binding>& bindings, const BindingArg& value) {
    // A copy: a binding may change the list it belongs to (a panel rebinding its own buttons).
    std::vector<Binding> copy = bindings;
    for (Binding& b : copy) {
        if (value.index() != 0 && b.arg.index() == value.index()) b.arg = value;
        b.Invoke();
    }
}

}  // namespace platform
