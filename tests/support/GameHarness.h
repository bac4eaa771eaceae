#pragma once
#include "platform/testing/Harness.h"

namespace gametest {

/// Registers every game type and puts the process-wide game state back to a fresh process's (the
/// game state, the sound name list, the coin counters, every singleton `instance`). For fixtures
/// that build a small engine of their own; `GameHarness` does it by itself.
void ResetGameProcess();

namespace detail {
/// Registers the game's types and resets the process-wide game state before the harness loads
/// content, so that every test starts as a fresh process would.
struct FreshGameProcess {
    FreshGameProcess();
};
}  // namespace detail

/// The test harness with the whole game: every game type registered, the game state, the sound
/// name list, the coin counters and every singleton `instance` reset before and after.
class GameHarness : private detail::FreshGameProcess, public platform::testing::Harness {
public:
    explicit GameHarness(platform::testing::HarnessOptions options = {});
    ~GameHarness();
};

}  // namespace gametest
