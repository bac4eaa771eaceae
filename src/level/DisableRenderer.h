#pragma once
#include "platform/core/Component.h"

/// Hides its object's renderer when it starts (the mesh renderer if there is one, else any
/// renderer): an object that collides or marks a place without being seen.
class DisableRenderer : public platform::Behaviour {
public:
    void Start() override;
};

/// Registers DisableRenderer. Idempotent.
void RegisterDisableRenderer();
