#pragma once
#include <string>

#include "platform/core/Component.h"

/// The game flow as gameplay may ask about it: whether a level is being played, and the key of the
/// clock the player follows. The game controller is the one implementation; gameplay asks
/// `GameFlow::Current()` and never includes the flow, which it tells what happened through events.
class GameFlow : public platform::Behaviour {
public:
    /// The live flow; null when none runs (small fixture scenes without a controller).
    static GameFlow* Current();
    /// Made the live flow by the flow itself when it wakes; null clears it.
    static void SetCurrent(GameFlow* flow);
    /// A flow exists, its level has started and is not over.
    static bool LevelRunning();

    /// From the start tap until the next scene load or restart.
    virtual bool HasGameStarted() const = 0;
    /// From the first Win or Fail of a level.
    virtual bool IsGameOver() const = 0;
    /// Key of the global clock of the player and the camera.
    virtual const std::string& PlayerClockKey() const = 0;
};
