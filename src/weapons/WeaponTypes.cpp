/*
 * Runs the three component registrations, then ties the asset type "WeaponsData" to
 * WeaponsData::Load for content files to use.
 */
#include "weapons/WeaponTypes.h"

#include "platform/content/Content.h"
#include "weapons/DeadGun.h"
#include "weapons/GunController.h"
#include "weapons/WeaponManager.h"
#include "weapons/WeaponsData.h"

void RegisterWeaponTypes() {
    RegisterGunController();
    RegisterWeaponManager();
    RegisterDeadGun();
    platform::Content::RegisterJsonAsset("WeaponsData", &WeaponsData::Load);
}
