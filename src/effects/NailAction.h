#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

/// Lets an object react to a nail or a blast without being skewered: whatever owns the reaction
/// (an explosive barrel, its explosion) installs it in `OnHit`. The object must carry a collider
/// and the tag "Actionable" for nails to find it.
class NailAction : public platform::Behaviour {
public:
    /// Installed by code; may be empty.
    std::function<void()> OnHit;
    /// Read by blasts before they trigger the action; nails do not read it.
    bool Active = true;

    /// Runs `OnHit` when one is installed; nothing otherwise.
    void DoHit();

    static void RegisterFields(platform::Fields<NailAction>& f);
};
