#include "player/PlayerTypes.h"

#include "player/PlayerController.h"

void RegisterPlayerTypes() { RegisterPlayerController(); }
