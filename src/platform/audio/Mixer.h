#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// Decoded samples of a clip: 32-bit floats in -1..1, interleaved when there are two channels.
/// Shared between the clip asset and the voices playing it, so a voice outlives its asset safely.
struct PcmData {
    int sampleRate = 44100;  ///< frames per second
    int channels = 1;        ///< 1 (mono) or 2 (stereo)
    std::vector<float> samples;

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    /// Seconds at pitch 1.
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

/// Mixes voices into a stereo float stream. Voices belong to channels (one per audio source); a
/// channel's pitch and volume apply to all of its voices at once, also to those already sounding.
/// Every operation is thread-safe: the device thread mixes while the main thread starts voices.
class Mixer {
public:
    using ChannelId = uint64_t;
    using VoiceId = uint64_t;  ///< 0 is "no voice"

    /// Pitch is clamped to this (and to 0 from below); 0 holds a voice still.
    static constexpr float kMaxPitch = 3.0f;

    struct VoiceInfo {
        VoiceId id = 0;
        ChannelId channel = 0;
        std::string clipName;
        float pitch = 1;      ///< the channel's current pitch
        float volume = 1;     ///< the channel's current volume × the voice's own scale (master excluded)
        double position = 0;  ///< seconds into the clip, at the clip's own speed
        bool loop = false;
    };

    /// `outputRate`: frames per second of the stream `Mix` writes. `maxVoices`: when a new voice
    /// would exceed it, the oldest one-shot (else the oldest voice) is dropped.
    explicit Mixer(int outputRate = 48000, size_t maxVoices = 32);

    /// Master volume 0..1 over everything.
    void SetMasterVolume(float volume);
    float masterVolume() const;

    /// Creates or updates a channel. Pitch: clamped to 0..kMaxPitch (non-finite: 1). Volume: 0..1 (non-finite: 0).
    void SetChannel(ChannelId channel, float pitch, float volume);
    /// Stops the channel's voices and forgets it.
    void RemoveChannel(ChannelId channel);

    /// Starts `data` on `channel` (created at pitch 1, volume 1 if unknown). `volumeScale` 0..1
    /// multiplies the channel's volume for this voice only. Returns 0 when there is nothing to play.
    VoiceId Play(ChannelId channel, std::shared_ptr<const PcmData> data, std::string clipName, float volumeScale = 1,
                 bool loop = false);
    void Stop(VoiceId voice);
    void StopChannel(ChannelId channel);
    bool IsPlaying(VoiceId voice) const;
    size_t VoiceCount(ChannelId channel) const;
    size_t voiceCount() const;
    std::vector<VoiceInfo> Voices() const;
    /// One voice as it sounds now; nothing once it has ended.
    std::optional<VoiceInfo> Voice(VoiceId voice) const;

    /// Adds `frames` stereo frames (2 × frames floats) of every voice into silence at `out`,
    /// clipped to -1..1, and moves the voices on.
    void Mix(float* out, int frames);
    /// Moves the voices on by `seconds` of output time without producing samples (no device).
    void Advance(double seconds);

    int outputRate() const { return outputRate_; }

private:
    struct Channel {
        ChannelId id = 0;
        float pitch = 1;
        float volume = 1;
    };
    struct Playing {
        VoiceId id = 0;
        ChannelId channel = 0;
        std::shared_ptr<const PcmData> data;
        std::string clipName;
        float scale = 1;
        bool loop = false;
        double position = 0;  // in clip frames
    };

    Channel* FindChannel(ChannelId id);
    const Channel* FindChannel(ChannelId id) const;
    VoiceInfo Describe(const Playing& v) const;
    Channel& EnsureChannel(ChannelId id);
    void MakeRoom();
    /// Moves `v` on by `step` clip frames; false when a one-shot has ended.
    static bool Step(Playing& v, double step);
    void MixVoice(Playing& v, const Channel& c, float* out, int frames, bool& ended) const;

    const int outputRate_;
    const size_t maxVoices_;
    mutable std::mutex mutex_;
    float master_ = 1;
    std::vector<Channel> channels_;
    std::vector<Playing> voices_;  // oldest first
    VoiceId nextVoice_ = 1;
};

}  // namespace platform
