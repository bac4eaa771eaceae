#pragma once
#include "platform/core/Component.h"

/// Keeps its root object (and everything under it) alive across scene loads.
class DontDestroy : public platform::Behaviour {
public:
    void Awake() override;
};

/// Registers DontDestroy. Idempotent.
void RegisterDontDestroy();
