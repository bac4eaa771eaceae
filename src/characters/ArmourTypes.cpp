/*
 * Calls each armour, accessory and debris type's own register function, so one call covers them
 * all.
 */
#include "characters/ArmourTypes.h"

#include "characters/DebrisDisappear.h"
#include "characters/EnemyArmor.h"
#include "characters/MafiaAccessory.h"
#include "characters/RedoMeshCollider.h"

void RegisterArmourTypes() {
    RegisterEnemyArmor();
    RegisterMafiaAccessory();
    RegisterDebrisDisappear();
    RegisterRedoMeshCollider();
}
