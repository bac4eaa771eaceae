#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

namespace platform {
class Collider;
}

/// A falling body of a danger: while it falls it kills any live enemy or hostage whose body part it
/// strikes, and it turns harmless for good the first time it touches something without a rigid
/// body (the floor, fixed scenery) or a nail pins it.
class Hazard : public platform::Behaviour {
public:
    /// True once the body has landed on fixed scenery or been pinned; never goes back to false.
    bool IsDone = false;

    /// Whether contacts with objects of `tag` are ignored (exact, case-sensitive): the player, the
    /// characters' roots, the game controller, nails, level areas and triggers, the ground and untagged objects.
    static bool IgnoreObject(const std::string& tag);

    void OnCollisionEnter(const platform::Collision& collision) override;

    static void RegisterFields(platform::Fields<Hazard>& f);

private:
    void PassThrough(const platform::Collider& characterCollider);
};
