#pragma once
#include <vector>

#include "platform/ui/Selectable.h"

namespace platform {

/// A control that runs its click bindings and listeners when pressed (on the pointer going down,
/// so the frame's Update has already seen the press; see the frame order).
class Button : public Selectable {
public:
    static void RegisterFields(Fields<Button>& f);

    /// From content: {"target": "/Menu", "method": "StartGame", "arg": 1}.
    std::vector<Binding> onClick;
    /// From code; run after `onClick`. `listeners.Clear()` removes only these, never the content's bindings.
    UiEvent<> listeners;

    /// Runs the click as a press would, if the button is interactable.
    void Press();
    void OnPress() override;
};

}  // namespace platform
