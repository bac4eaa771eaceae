#pragma once
#include "platform/core/Component.h"

/// A screen the game flow shows and hides without knowing what it is: the HUD, the win bonus, the
/// lose screen, the shop, the offline earnings. The flow shows one by activating its object.
class GameScreen : public platform::Behaviour {
public:
    /// Puts the screen back to how it first looks (counters, buttons, running tweens); whether it
    /// is shown does not change.
    virtual void ResetScreen() {}
    /// Whether the screen has anything to show now; the flow leaves it hidden otherwise.
    virtual bool HasSomethingToShow() const { return true; }
    /// The first level scene of the run has loaded.
    virtual void OnFirstLevelScene() {}
};
