#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// One call the game made to the vibration plugin.
struct VibrationCall {
    std::string operation;     ///< "Init", "Cancel", "Pop", "Peek", "Nope", "Vibrate", "Pattern"
    std::vector<int> pattern;  ///< milliseconds, alternating off and on, starting with off
    int repeat = -1;           ///< index to repeat the pattern from; -1 plays it once
    bool vibrated = false;     ///< whether it shook (or would shake) the device: pulses on a mobile device only
    double time = 0;           ///< real seconds since start-up (simulated in headless runs)
    uint64_t frame = 0;
};

/// One pulse of the motor as it was started.
struct VibrationPulse {
    double time = 0;  ///< real seconds since start-up
    int milliseconds = 0;
};

/// The vibration plugin. Every call is recorded; pulses go to SDL haptics where a device has them.
/// Without the plugin installed (no engine, no SDK module) every call does nothing.
class Vibration {
public:
    /// Opens the device's vibrator (on a mobile device).
    static void Init();
    /// Stops any vibration and any pattern still to come.
    static void Cancel();

    // Pulses vibrate only on a mobile device; elsewhere they are recorded and do nothing.

    /// The game's three patterns. One pulse of 50 ms (a shot).
    static void Pop();
    /// One pulse of 100 ms (a button, a pinned character).
    static void Peek();
    /// Off 0, on 50, off 50, on 50 ms, once (an explosion).
    static void Nope();

    /// A single pulse of `milliseconds`.
    static void Vibrate(int milliseconds);
    /// `pattern`: milliseconds alternating off and on, starting with off. `repeat`: the index
    /// to loop from until Cancel, or -1 to play it once.
    static void Vibrate(const std::vector<int>& pattern, int repeat);

    /// Whether a haptic device is open.
    static bool HasVibrator();

    /// Every call since install or the last ClearRecord, in order.
    static const std::vector<VibrationCall>& Record();
    /// Forgets the calls and the pulses.
    static void ClearRecord();
    /// How many recorded calls were `operation`.
    static int CountRecorded(const std::string& operation);
    /// The pulses started so far (on a mobile device; with or without a haptic device), in order.
    static const std::vector<VibrationPulse>& Pulses();
};

}  // namespace platform
