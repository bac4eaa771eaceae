#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"

namespace platform {

class AudioSource;
class SdlAudioOutput;

/// The engine's audio: one mixer, fed to the SDL device or advanced by the frame clock.
/// Sources reach it through `Current()`; it keeps their pitch and volume in step with the mixer.
class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(AudioBackendKind backend);
    ~AudioSystem() override;

    /// The running engine's audio system, or null (no engine, or audio not installed).
    static AudioSystem* Current();

    AudioBackendKind backend() const { return backend_; }
    bool deviceOpen() const { return output_ != nullptr; }
    Mixer& mixer() { return mixer_; }

    /// Starts `clip` on `source` at the source's current pitch and volume. Returns 0 (and records
    /// nothing) when the source is not active and enabled or the clip has no samples.
    Mixer::VoiceId Start(AudioSource& source, AudioClip& clip, float volumeScale, bool loop, bool oneShot);
    void StopSource(const AudioSource& source);
    void StopVoice(Mixer::VoiceId voice) { mixer_.Stop(voice); }
    bool IsPlaying(Mixer::VoiceId voice) const { return mixer_.IsPlaying(voice); }

    const std::vector<PlayedVoice>& played() const { return played_; }
    void ClearPlayed() { played_.clear(); }

    /// Pushes the sources' pitch and volume to their voices; without a device, moves the voices
    /// on by the frame's unscaled time.
    void EndFrame() override;

    /// The mixer channel of a source: its handle, which no later object ever reuses.
    static Mixer::ChannelId ChannelOf(const AudioSource& source);
    static Mixer::ChannelId ChannelOf(ObjectId source);
    static ObjectId SourceOf(Mixer::ChannelId channel) {
        return {static_cast<uint32_t>(channel & 0xffffffffu), static_cast<uint32_t>(channel >> 32)};
    }

private:
    void Track(AudioSource& source);
    void Record(AudioSource& source, AudioClip& clip, Mixer::VoiceId voice, bool oneShot);
    void SyncChannels();

    AudioBackendKind backend_;
    Mixer mixer_;
    std::unique_ptr<SdlAudioOutput> output_;  // closed before the mixer goes
    std::vector<Ref<AudioSource>> sources_;   // sources that own a mixer channel
    std::vector<PlayedVoice> played_;
};

}  // namespace platform
