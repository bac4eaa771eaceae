#include "economy/EpochSeconds.h"

#include <ctime>

namespace {
std::optional<int64_t> g_override;
}

int32_t SecondsSinceEpoch() {
    if (g_override) return static_cast<int32_t>(*g_override);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // timegm reads the broken-down local time as if it were UTC: the plain calendar difference
    // from 1970-01-01 00:00:00 to the wall-clock time, zone offset included.
    return static_cast<int32_t>(static_cast<int64_t>(timegm(&local)));
}

void SetEpochSecondsOverride(std::optional<int64_t> seconds) { g_override = seconds; }
