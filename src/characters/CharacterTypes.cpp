/*
 * Enters the body part, movable, enemy and hostage components in the shared type registry, each
 * under a string equal to its class name, which content uses.
 */
#include "characters/CharacterTypes.h"

#include "characters/CharacterParent.h"
#include "characters/EnemyController.h"
#include "characters/HostageController.h"
#include "characters/MovableParent.h"
#include "platform/core/TypeRegistry.h"

void RegisterCharacterTypes() {
    auto& registry = platform::TypeRegistry::Get();
    registry.Register<CharacterParent>("CharacterParent");
    registry.Register<MovableParent>("MovableParent");
    registry.Register<EnemyController>("EnemyController");
    registry.Register<HostageController>("HostageController");
}
