#include "game/GameFlowTypes.h"

#include "game/GameData.h"
#include "platform/core/ProcessState.h"

void RegisterGameFlowTypes() {
    static bool once = false;
    if (once) return;
    once = true;
    platform::OnProcessReset([] { GameData::ResetToStartValues(); });
}
