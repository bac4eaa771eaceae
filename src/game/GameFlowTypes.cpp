/*
 * Runs the flow's registration functions once per process; the static guard also keeps the reset
 * hook from being added a second time.
 */
#include "game/GameFlowTypes.h"

#include "game/GameController.h"
#include "game/GameData.h"
#include "game/Init.h"
#include "platform/core/ProcessState.h"

void RegisterGameFlowTypes() {
    static bool once = false;
    if (once) return;
    once = true;
    RegisterInit();
    RegisterGameController();
    platform::OnProcessReset([] {
        GameData::ResetToStartValues();
        GameController::instance.reset();
    });
}
