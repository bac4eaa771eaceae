#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/GameObject.h"

/// On a "Movable" object that moves as part of another: a nail stopped in it is attached to
/// `parent` instead, so it follows the moving whole.
class MovableParent : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> parent;

    platform::GameObject* GetParent() const { return parent.get(); }

    static void RegisterFields(platform::Fields<MovableParent>& f);
};
