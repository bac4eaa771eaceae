/*
 * Keeps an on/off state and the graphic that shows it in step. A press goes through SetIsOn, which
 * stores the state first and then tells bindings and listeners.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/Methods.h"

namespace platform {

void Toggle::RegisterFields(Fields<Toggle>& f) {
    AddSelectableFields(f);
    f.Property<bool>(
        "isOn", [](const Toggle& t) { return t.isOn(); }, [](Toggle& t, const bool& v) { t.SetIsOnWithoutNotify(v); });
    f.Add("graphic", &Toggle::graphic);
    f.Add("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::RegisterMethods(Methods<Toggle>& m) { m.Add("SetIsOn", &Toggle::SetIsOn); }

void Toggle::SetIsOn(bool on) {
    // Setting the present state again tells nobody, so a handler may repeat it without looping.
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    InvokeBindings(onValueChanged, on);
    listeners.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::Awake() {
    Selectable::Awake();
    // Applies the default state when no setter ran.
    ShowGraphic();
}

void Toggle::OnPress() { SetIsOn(!isOn_); }

}  // namespace platform
