#include "player/PlayerTypes.h"

void RegisterPlayerTypes() {}
