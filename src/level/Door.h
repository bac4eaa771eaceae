#pragma once
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

/// A door's trigger volume: the first time the player walks into it, fires the animator trigger
/// "open" and takes the shutter out of the way.
class Door : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<Door>& f);

    platform::Ref<platform::Animator> animComp;
    /// What a shut door stops nails with (optional): when the door opens the nails stopped in it roll
    /// up with the shutter, and what they pinned drops. Its object's transform is the shutter's
    /// middle.
    platform::Ref<platform::Collider> shutterComp;
    bool doorOpen = false;

    void OnTriggerEnter(platform::Collider& other) override;

private:
    /// How far past the shutter's edges a nail's tail may be and still be in it (units).
    static constexpr float kEdge = 0.2f;
    /// How far before or behind the shutter a stopped nail's tail lies at most.
    static constexpr float kNailReach = 4;

    void ClearShutter();
};

/// Registers Door. Idempotent.
void RegisterDoor();
