#include "characters/ArmourTypes.h"

void RegisterArmourTypes() {}
