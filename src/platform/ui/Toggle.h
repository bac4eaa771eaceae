#pragma once
#include <vector>

#include "platform/ui/Selectable.h"

namespace platform {

/// An on/off switch: a press flips it. `graphic` (a check mark, a knob) is shown only while on.
class Toggle : public Selectable {
public:
    static void RegisterFields(Fields<Toggle>& f);
    static void RegisterMethods(Methods<Toggle>& m);

    Ref<Graphic> graphic;
    /// Run when the state changes. A binding written with a true/false argument receives the new
    /// state in its place: {"target": "/Settings", "method": "SwitchToggle", "arg": true}.
    std::vector<Binding> onValueChanged;
    /// From code, with the new state; run after `onValueChanged`.
    UiEvent<bool> listeners;

    bool isOn() const { return isOn_; }
    /// Changes the state and, when it changed, tells the bindings and listeners.
    void SetIsOn(bool on);
    /// Changes the state without telling anyone.
    void SetIsOnWithoutNotify(bool on);

    void Awake() override;
    void OnPress() override;

private:
    void ShowGraphic();
    bool isOn_ = true;
};

}  // namespace platform
