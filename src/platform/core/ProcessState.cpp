/*
 * Collects reset callbacks in one process-wide list; running them leaves the list intact, so it
 * can be run again.
 */
#include "platform/core/ProcessState.h"

#include <vector>

namespace platform {
namespace {

std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

}  // namespace

void OnProcessReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void ResetProcessState() {
    for (auto& reset : Resets()) reset();
}

}  // namespace platform
