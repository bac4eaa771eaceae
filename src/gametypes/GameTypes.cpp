/*
 * Calls the registration function of each game area in one fixed sequence, tweens first and menus
 * last. It has no guard of its own, so a repeated call is harmless only as long as each called
 * function tolerates it, as RegisterGameFlowTypes does with its static flag.
 */
#include "gametypes/GameTypes.h"

#include "characters/ArmourTypes.h"
#include "characters/CharacterTypes.h"
#include "economy/EconomyTypes.h"
#include "effects/EffectTypes.h"
#include "flow/GameFlowTypes.h"
#include "level/PathTypes.h"
#include "level/SceneUtilityTypes.h"
#include "menus/MenuTypes.h"
#include "player/PlayerTypes.h"
#include "screens/ScreenTypes.h"
#include "services/ServiceTypes.h"
#include "tween/TweenManager.h"
#include "weapons/NailTypes.h"
#include "weapons/WeaponTypes.h"

void RegisterGameTypes() {
    Kestrove::RegisterTweenTypes();
    RegisterServiceTypes();
    RegisterGameFlowTypes();
    RegisterSceneUtilityTypes();
    RegisterPathTypes();
    RegisterPlayerTypes();
    RegisterWeaponTypes();
    RegisterNailTypes();
    RegisterCharacterTypes();
    RegisterArmourTypes();
    RegisterEffectTypes();
    RegisterScreenTypes();
    RegisterEconomyTypes();
    RegisterMenuTypes();
}
