/*
 * Gathers the player's registrations into one call for the game's setup.
 */
#include "player/PlayerTypes.h"

#include "player/KillMoment.h"
#include "player/PlayerController.h"

void RegisterPlayerTypes() {
    RegisterPlayerController();
    RegisterKillMoment();
}
