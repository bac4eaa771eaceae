#include "app/GameTypes.h"

#include "tween/TweenManager.h"

void RegisterGameTypes() { Kestrove::RegisterTweenTypes(); }
