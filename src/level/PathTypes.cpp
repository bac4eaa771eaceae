/*
 * Gathers the registration of nodes, finish, doors and level areas into one call.
 */
#include "level/PathTypes.h"

#include "level/Door.h"
#include "level/Finish.h"
#include "level/LevelArea.h"
#include "level/NavigationNode.h"

void RegisterPathTypes() {
    RegisterNavigationNode();
    RegisterFinish();
    RegisterDoor();
    RegisterLevelArea();
}
