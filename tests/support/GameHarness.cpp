/*
 * Clears process-wide state before the platform harness is built, because the resetting base class
 * comes first, and again on destruction.
 */
#include "GameHarness.h"

#include "gametypes/GameTypes.h"
#include "platform/core/ProcessState.h"

namespace gametest {

void ResetGameProcess() {
    // The types go into the registry before the state is reset.
    RegisterGameTypes();
    platform::ResetProcessState();
}

detail::FreshGameProcess::FreshGameProcess() { ResetGameProcess(); }

GameHarness::GameHarness(platform::testing::HarnessOptions options) : Harness(std::move(options)) {}

GameHarness::~GameHarness() { platform::ResetProcessState(); }

}  // namespace gametest
