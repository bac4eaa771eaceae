#include "GameHarness.h"

#include "app/GameTypes.h"
#include "platform/core/ProcessState.h"

namespace gametest {

detail::FreshGameProcess::FreshGameProcess() {
    RegisterGameTypes();
    platform::ResetProcessState();
}

GameHarness::GameHarness(platform::testing::HarnessOptions options) : Harness(std::move(options)) {}

GameHarness::~GameHarness() { platform::ResetProcessState(); }

}  // namespace gametest
