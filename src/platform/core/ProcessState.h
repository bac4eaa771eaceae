#pragma once
#include <functional>

namespace platform {

/// Process-wide state a game type keeps across scenes and engines: singleton `instance`
/// handles, name lists built once per run, caches. Each type registers how to put its state
/// back to what a fresh process has; tests call `ResetProcessState` between runs so that a
/// handle from an engine that is gone never resolves in the next one.
void OnProcessReset(std::function<void()> reset);

/// Runs every registered reset, in registration order.
void ResetProcessState();

}  // namespace platform
