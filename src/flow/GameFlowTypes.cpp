/*
 * Runs the three flow registrations on the first call only and hooks in one callback that puts
 * their static state back.
 */
#include "flow/GameFlowTypes.h"

#include "flow/GameController.h"
#include "flow/Init.h"
#include "flow/TryWeaponOffer.h"
#include "game/GameData.h"
#include "game/GameEvents.h"
#include "game/GameFlow.h"
#include "platform/core/ProcessState.h"

void RegisterGameFlowTypes() {
    static bool once = false;
    if (once) return;
    // The reset callback does not clear this, so it is hooked in only once.
    once = true;
    RegisterInit();
    RegisterGameController();
    RegisterTryWeaponOffer();
    platform::OnProcessReset([] {
        GameData::ResetToStartValues();
        GameController::instance.reset();
        GameFlow::SetCurrent(nullptr);
        events::Clear();
    });
}
