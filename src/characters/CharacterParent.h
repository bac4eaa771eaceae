#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/GameObject.h"

/// Names the character a body part belongs to. Everything that hits a part (nails, blasts,
/// hazards) goes through it to the character's root, tagged "Enemy" or "Civilian".
class CharacterParent : public platform::Behaviour {
public:
    /// The character's root object.
    platform::Ref<platform::GameObject> parent;

    platform::GameObject* GetCharacter() const { return parent.get(); }

    static void RegisterFields(platform::Fields<CharacterParent>& f);
};
