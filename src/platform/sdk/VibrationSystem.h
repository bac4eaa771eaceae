#pragma once
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/sdk/Vibration.h"

namespace platform {

class SdlHaptic;

/// The vibration plugin of one engine: the record of calls and the pulses still to play.
class VibrationSystem : public EngineSystem {
public:
    VibrationSystem();
    ~VibrationSystem() override;

    static VibrationSystem* Current();

    /// Records the call; when `vibrate`, plays its pattern on the haptic device (if any).
    void Call(VibrationCall call, bool vibrate);
    void OpenDevice();
    void Cancel();
    bool hasDevice() const;

    const std::vector<VibrationCall>& record() const { return record_; }
    const std::vector<VibrationPulse>& pulses() const { return pulses_; }
    void ClearRecord() {
        record_.clear();
        pulses_.clear();
    }

    /// Plays the pulses that are due.
    void EndFrame() override;
    void OnApplicationQuit() override { Cancel(); }

private:
    struct Pulse {
        double due;  ///< real seconds
        int milliseconds;
    };
    void Schedule(const std::vector<int>& pattern, int repeat, double start);

    std::vector<VibrationCall> record_;
    std::vector<Pulse> pending_;
    std::vector<VibrationPulse> pulses_;
    // A repeating pattern is re-scheduled when its last pulse has gone.
    std::vector<int> repeatPattern_;
    double repeatDue_ = -1;
    std::unique_ptr<SdlHaptic> haptic_;
};

}  // namespace platform
