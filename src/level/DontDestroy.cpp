#include "level/DontDestroy.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

void DontDestroy::Awake() {
    // Only a root can persist on its own; a child goes along with its root.
    platform::Transform* root = &transform();
    while (root->parent()) root = root->parent();
    platform::DontDestroyOnLoad(&root->gameObject());
}

void RegisterDontDestroy() { platform::TypeRegistry::Get().Register<DontDestroy>("DontDestroy"); }
