/*
 * Registers the tween, sound, bridge, coin counter and loading spinner types by calling each one's
 * own registration function.
 */
#include "app/GameTypes.h"

#include "level/Loadingspinner.h"
#include "screens/CoinCounter.h"
#include "services/DNZQManager.h"
#include "services/SoundPlayer.h"
#include "tween/TweenManager.h"

void RegisterGameTypes() {
    Kestrove::RegisterTweenTypes();
    RegisterSoundTypes();
    RegisterBridgeTypes();
    RegisterCoinCounter();
    RegisterLoadingspinner();
}
