#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

/// An accessory slot of an enemy (its glasses, its gun): one variant is chosen at random when the
/// enemy wakes; when the enemy dies the accessory flies off, greys out and shrinks away.
class MafiaAccessory : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<MafiaAccessory>& f);

    /// The variants of the slot, all inactive; one is chosen when the slot is first activated.
    std::vector<platform::Ref<platform::GameObject>> accesories;
    /// The chosen variant (or the preset one when there are no variants).
    platform::Ref<platform::GameObject> currentObject;
    /// The chosen variant's collider; enabled when the accessory falls.
    platform::Ref<platform::Collider> currentCollider;
    /// Added when the accessory falls; the enemy's death pushes it.
    platform::Ref<platform::Rigidbody> thisRigidbody;

    /// Gives the accessory a rigid body of its own (interpolated) and enables its collider.
    void EnablePhysics();
    /// Tweens "greyout" of the chosen variant's renderers from 1 to 0.01 (after 0.3 s, over 0.5 s),
    /// ending at 0.08.
    void GreyOut();
    /// Shrinks the accessory to nothing (after 1.3 s, over 0.5 s), then removes it.
    void ScaleDown();

    void Awake() override;
};

/// Registers MafiaAccessory (for content). Idempotent.
void RegisterMafiaAccessory();
