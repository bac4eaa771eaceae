#include "platform/sdk/VibrationSystem.h"

#include <SDL.h>

#include <algorithm>
#include <numeric>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/sdk/SdkEvents.h"

namespace platform {

/// The first SDL haptic device that can rumble.
class SdlHaptic {
public:
    static std::unique_ptr<SdlHaptic> Open() {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) < 0) return nullptr;
        for (int i = 0; i < SDL_NumHaptics(); ++i) {
            SDL_Haptic* h = SDL_HapticOpen(i);
            if (!h) continue;
            if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
                return std::unique_ptr<SdlHaptic>(new SdlHaptic(h));
            SDL_HapticClose(h);
        }
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        return nullptr;
    }
    ~SdlHaptic() {
        SDL_HapticRumbleStop(h_);
        SDL_HapticClose(h_);
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    void Pulse(int milliseconds) { SDL_HapticRumblePlay(h_, kStrength, static_cast<Uint32>(milliseconds)); }
    void Stop() { SDL_HapticRumbleStop(h_); }

private:
    explicit SdlHaptic(SDL_Haptic* h) : h_(h) {}
    static constexpr float kStrength = 0.8f;  // phones have one strength; rumble pads feel this as a tap
    SDL_Haptic* h_;
};

namespace {
constexpr int kLongestPulse = 10000;  // a bad duration must not hold the motor on for minutes
constexpr size_t kKeptPulses = 4096;  // a repeating pattern left running must not grow the record forever

int SaneMs(int ms) { return std::clamp(ms, 0, kLongestPulse); }
}  // namespace

VibrationSystem::VibrationSystem() = default;

VibrationSystem::~VibrationSystem() = default;

VibrationSystem* VibrationSystem::Current() {
    return Engine::exists() ? Engine::Get().GetSystem<VibrationSystem>() : nullptr;
}

bool VibrationSystem::hasDevice() const { return haptic_ != nullptr; }

void VibrationSystem::OpenDevice() {
    if (haptic_) return;
    haptic_ = SdlHaptic::Open();
    if (!haptic_) Log::Debug("Vibration: no haptic device; vibrations are recorded only");
}

void VibrationSystem::Cancel() {
    pending_.clear();
    repeatPattern_.clear();
    repeatDue_ = -1;
    if (haptic_) haptic_->Stop();
}

void VibrationSystem::Call(VibrationCall call, bool vibrate) {
    call.vibrated = vibrate;
    call.time = Time::realtimeSinceStartup();
    call.frame = Time::frameCount();
    for (int& ms : call.pattern) ms = SaneMs(ms);
    if (vibrate) Schedule(call.pattern, call.repeat, call.time);
    nlohmann::json args = {{"vibrated", vibrate}};
    if (!call.pattern.empty()) args["pattern"] = call.pattern;
    if (call.repeat != -1) args["repeat"] = call.repeat;
    SdkEvents::Append("vibration", call.operation, std::move(args));
    record_.push_back(std::move(call));
    EndFrame();  // a pulse due now starts now, not at the end of the frame
}

void VibrationSystem::Schedule(const std::vector<int>& pattern, int repeat, double start) {
    // A new pattern replaces what was still to come, as a phone's vibrator does.
    pending_.clear();
    repeatPattern_.clear();
    repeatDue_ = -1;
    double t = start;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (i % 2 == 1 && pattern[i] > 0) pending_.push_back({t, pattern[i]});
        t += pattern[i] / 1000.0;
    }
    if (repeat < 0 || static_cast<size_t>(repeat) >= pattern.size()) return;
    std::vector<int> tail(pattern.begin() + repeat, pattern.end());
    // The repeated part must start with an "off" slot to keep the off/on rhythm.
    if (repeat % 2 == 1) tail.insert(tail.begin(), 0);
    if (std::accumulate(tail.begin(), tail.end(), 0) <= 0) return;
    repeatPattern_ = std::move(tail);
    repeatDue_ = t;
}

void VibrationSystem::EndFrame() {
    const double now = Time::realtimeSinceStartup();
    if (repeatDue_ >= 0 && now >= repeatDue_) {
        std::vector<int> again = repeatPattern_;
        Schedule(again, 0, repeatDue_);
    }
    std::erase_if(pending_, [&](const Pulse& p) {
        if (p.due > now) return false;
        if (pulses_.size() >= kKeptPulses) pulses_.erase(pulses_.begin(), pulses_.begin() + kKeptPulses / 2);
        pulses_.push_back({p.due, p.milliseconds});
        if (haptic_) haptic_->Pulse(p.milliseconds);
        return true;
    });
}

}  // namespace platform
