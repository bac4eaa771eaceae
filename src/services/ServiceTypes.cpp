#include "services/ServiceTypes.h"

#include "platform/core/ProcessState.h"
#include "services/DNZQManager.h"
#include "services/SoundPlayer.h"

void RegisterServiceTypes() {
    RegisterSoundTypes();
    RegisterBridgeTypes();
    static bool once = false;
    if (once) return;
    once = true;
    platform::OnProcessReset([] {
        SoundPlayer::instance = {};
        SoundPlayer::audioIds.reset();
        DNZQManager::instance = {};
    });
}
