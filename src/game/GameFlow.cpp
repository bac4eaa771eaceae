/*
 * Holds the live flow in one platform::Ref and answers LevelRunning through it, so with no flow
 * set the answer is false.
 */
#include "game/GameFlow.h"

namespace {
platform::Ref<GameFlow> gCurrent;
}

GameFlow* GameFlow::Current() { return gCurrent.get(); }

void GameFlow::SetCurrent(GameFlow* flow) { gCurrent = platform::Ref<GameFlow>(flow); }

bool GameFlow::LevelRunning() {
    const GameFlow* flow = Current();
    return flow && flow->HasGameStarted() && !flow->IsGameOver();
}
