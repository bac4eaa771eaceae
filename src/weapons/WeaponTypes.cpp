#include "weapons/WeaponTypes.h"

void RegisterWeaponTypes() {}
