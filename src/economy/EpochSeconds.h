#pragma once
#include <cstdint>
#include <optional>

/// Whole seconds from 1970-01-01 00:00:00 to the device's local date and time, as a plain calendar
/// difference (the local time is not turned into universal time), truncated to an int32. Offline
/// earnings and the shared upgrade cool-down count in it; it wraps in early 2038 as the saved field does.
int32_t SecondsSinceEpoch();

/// For tests and the gallery: makes SecondsSinceEpoch() answer `seconds` until cleared with nullopt.
void SetEpochSecondsOverride(std::optional<int64_t> seconds);

/// `a - b` wrapped to 32 bits, as the saved int32 fields have always been subtracted; a saved
/// moment far in the past or future gives a wrong difference, never undefined behaviour.
inline int32_t WrappedDifference(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<int64_t>(a) - static_cast<int64_t>(b));
}

/// `a + b` wrapped to 32 bits, as coin totals have always been added.
inline int32_t WrappedSum(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<int64_t>(a) + static_cast<int64_t>(b));
}
