/*
 * Runs a button's content bindings, then its code listeners; Press() checks interactability first,
 * OnPress() does not.
 */
#include "platform/ui/Button.h"

namespace platform {

void Button::RegisterFields(Fields<Button>& f) {
    AddSelectableFields(f);
    f.Add("onClick", &Button::onClick);
}

void Button::Press() {
    if (IsInteractable()) OnPress();
}

void Button::OnPress() {
    InvokeBindings(onClick);
    listeners.Invoke();
}

}  // namespace platform
