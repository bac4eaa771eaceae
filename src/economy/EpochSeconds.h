#pragma once
#include <cstdint>
#include <optional>

/// Whole seconds from 1970-01-01 00:00:00 to the device's local date and time, as a plain calendar
/// difference (the local time is not turned into universal time), truncated to an int32. Offline
/// earnings and the shared upgrade cool-down count in it; it wraps in early 2038 as the saved field does.
int32_t SecondsSinceEpoch();

/// For tests and the gallery: makes SecondsSinceEpoch() answer `seconds` until cleared with nullopt.
void SetEpochSecondsOverride(std::optional<int64_t> seconds);
