#pragma once
#include <memory>
#include <string>

namespace platform {

class Mixer;

/// The SDL audio device, pulling stereo float frames from a mixer on SDL's audio thread.
class SdlAudioOutput {
public:
    /// Opens the default output at the mixer's rate. Null, with the reason in `why`, when the
    /// machine has no usable audio device: the game then runs silent.
    static std::unique_ptr<SdlAudioOutput> Open(Mixer& mixer, std::string& why);
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    /// The SDL driver in use ("pulseaudio", "alsa", "dummy", "disk").
    const std::string& driver() const { return driver_; }

private:
    SdlAudioOutput() = default;
    unsigned device_ = 0;
    std::string driver_;
};

}  // namespace platform
