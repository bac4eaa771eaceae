#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/physics/Collider.h"

/// On a dropped gun's collider object: after one contact with anything of the projectiles' ignore
/// list (players, characters' roots, nails, level triggers...) the gun falls through it; body parts
/// and the ground stay solid.
class DeadGun : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<DeadGun>& f);

    /// The object's own collider, looked up when it is first activated.
    platform::Ref<platform::Collider> colComp;

    /// Whether a tag is one of the projectiles' ignore list.
    static bool IsIgnoredTag(const std::string& tag);

    void Awake() override;
    void OnCollisionEnter(const platform::Collision& collision) override;
};

/// Registers DeadGun (for content). Idempotent.
void RegisterDeadGun();
