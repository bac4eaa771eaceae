#pragma once
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

/// A door's trigger volume: the first time the player walks into it, fires the animator trigger
/// "open".
class Door : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<Door>& f);

    platform::Ref<platform::Animator> animComp;
    bool doorOpen = false;

    void OnTriggerEnter(platform::Collider& other) override;
};

/// Registers Door. Idempotent.
void RegisterDoor();
