/*
 * Keeps voices and channels behind one mutex. Play adds a voice; Mix, which writes samples, or
 * Advance, which only passes time, moves the voices on through Step and erases those that end.
 * Voices look up their channel on each such call, so a change by SetChannel reaches them at the
 * next one. The private helpers lock nothing: their callers hold the mutex, which is not
 * recursive.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

float SanePitch(float pitch) {
    // std::clamp passes NaN through, and a NaN pitch would spoil the voice's position for good.
    if (!std::isfinite(pitch)) return 1;
    return std::clamp(pitch, 0.0f, Mixer::kMaxPitch);
}

float SaneVolume(float volume) {
    if (!std::isfinite(volume)) return 0;
    return std::clamp(volume, 0.0f, 1.0f);
}

float SampleAt(const PcmData& d, size_t frame, int channel) {
    // Frame 3, channel 1 of a stereo clip is sample 3 * 2 + 1 = 7.
    return d.samples[frame * static_cast<size_t>(d.channels) + static_cast<size_t>(channel)];
}

}  // namespace

// outputRate_ is a divisor in MixVoice, and MakeRoom needs a limit of at least 1 so that a full
// list has a voice to drop.
Mixer::Mixer(int outputRate, size_t maxVoices)
    : outputRate_(outputRate > 0 ? outputRate : 48000), maxVoices_(maxVoices > 0 ? maxVoices : 1) {}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = SaneVolume(volume);
}

float Mixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

Mixer::Channel* Mixer::FindChannel(ChannelId id) {
    for (Channel& c : channels_)
        if (c.id == id) return &c;
    return nullptr;
}

const Mixer::Channel* Mixer::FindChannel(ChannelId id) const {
    for (const Channel& c : channels_)
        if (c.id == id) return &c;
    return nullptr;
}

Mixer::Channel& Mixer::EnsureChannel(ChannelId id) {
    if (Channel* c = FindChannel(id)) return *c;
    // Growing the list can move it, so pointers and references to channels hold only until the
    // next new channel.
    channels_.push_back({id, 1, 1});
    return channels_.back();
}

void Mixer::SetChannel(ChannelId channel, float pitch, float volume) {
    std::lock_guard lock(mutex_);
    Channel& c = EnsureChannel(channel);
    c.pitch = SanePitch(pitch);
    c.volume = SaneVolume(volume);
}

void Mixer::RemoveChannel(ChannelId channel) {
    std::lock_guard lock(mutex_);
    // Voices and channel go under one lock, so no voice is left without its channel.
    std::erase_if(voices_, [channel](const Playing& v) { return v.channel == channel; });
    std::erase_if(channels_, [channel](const Channel& c) { return c.id == channel; });
}

void Mixer::MakeRoom() {
    if (voices_.size() < maxVoices_) return;
    // Music loops are what the player would miss most; a one-shot goes first.
    auto oneShot = std::find_if(voices_.begin(), voices_.end(), [](const Playing& v) { return !v.loop; });
    // Every non-looping voice counts as a one-shot here, also one started by AudioSource::Play.
    voices_.erase(oneShot != voices_.end() ? oneShot : voices_.begin());
}

Mixer::VoiceId Mixer::Play(ChannelId channel, std::shared_ptr<const PcmData> data, std::string clipName,
                           float volumeScale, bool loop) {
    // Later steps rely on this: Describe divides by the rate, Step wraps by the frame count, and
    // MixVoice reads one or two channels.
    if (!data || data->frames() == 0 || data->sampleRate <= 0 || (data->channels != 1 && data->channels != 2)) return 0;
    std::lock_guard lock(mutex_);
    EnsureChannel(channel);
    MakeRoom();
    Playing v;
    v.id = nextVoice_++;
    v.channel = channel;
    v.data = std::move(data);
    v.clipName = std::move(clipName);
    v.scale = SaneVolume(volumeScale);
    v.loop = loop;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void Mixer::Stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [voice](const Playing& v) { return v.id == voice; });
}

void Mixer::StopChannel(ChannelId channel) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [channel](const Playing& v) { return v.channel == channel; });
}

bool Mixer::IsPlaying(VoiceId voice) const {
    if (voice == 0) return false;
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [voice](const Playing& v) { return v.id == voice; });
}

size_t Mixer::VoiceCount(ChannelId channel) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(voices_.begin(), voices_.end(), [channel](const Playing& v) { return v.channel == channel; }));
}

size_t Mixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

Mixer::VoiceInfo Mixer::Describe(const Playing& v) const {
    const Channel* c = FindChannel(v.channel);
    const float pitch = c ? c->pitch : 1;
    const float volume = (c ? c->volume : 1) * v.scale;
    // The position is in clip frames, so pitch plays no part: frame 22050 of a 44100 Hz clip is
    // 0.5 s.
    return {v.id, v.channel, v.clipName, pitch, volume, v.position / v.data->sampleRate, v.loop};
}

std::vector<Mixer::VoiceInfo> Mixer::Voices() const {
    std::lock_guard lock(mutex_);
    std::vector<VoiceInfo> out;
    out.reserve(voices_.size());
    for (const Playing& v : voices_) out.push_back(Describe(v));
    return out;
}

std::optional<Mixer::VoiceInfo> Mixer::Voice(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    for (const Playing& v : voices_)
        if (v.id == voice) return Describe(v);
    return std::nullopt;
}

bool Mixer::Step(Playing& v, double step) {
    v.position += step;
    const double frames = static_cast<double>(v.data->frames());
    if (v.position < frames) return true;
    if (!v.loop) return false;
    // Keeps the overshoot, so the loop stays in time: at 98 of 100 frames, a step of 5 gives 103
    // and wraps to 3.
    v.position = std::fmod(v.position, frames);
    return true;
}

void Mixer::MixVoice(Playing& v, const Channel& c, float* out, int frames, bool& ended) const {
    const PcmData& d = *v.data;
    const size_t count = d.frames();
    // Clip frames per output frame: a 44100 Hz clip at pitch 1 in a 48000 Hz stream moves on by
    // 0.91875.
    const double step = static_cast<double>(c.pitch) * d.sampleRate / outputRate_;
    const float gain = master_ * c.volume * v.scale;
    for (int i = 0; i < frames; ++i) {
        const size_t at = static_cast<size_t>(v.position);
        // Linear interpolation toward the next frame: enough for pitch shifts of sound effects.
        const size_t next = at + 1 < count ? at + 1 : (v.loop ? 0 : at);
        // At position 10.25, t is 0.25: three quarters of frame 10 and one quarter of frame 11. On
        // the last frame a loop blends into frame 0, a one-shot into itself.
        const float t = static_cast<float>(v.position - static_cast<double>(at));
        float left = SampleAt(d, at, 0) + (SampleAt(d, next, 0) - SampleAt(d, at, 0)) * t;
        float right = left;
        if (d.channels == 2) right = SampleAt(d, at, 1) + (SampleAt(d, next, 1) - SampleAt(d, at, 1)) * t;
        out[2 * i] += left * gain;
        out[2 * i + 1] += right * gain;
        if (!Step(v, step)) {
            ended = true;
            return;
        }
    }
}

void Mixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    std::lock_guard lock(mutex_);
    for (Playing& v : voices_) {
        const Channel* c = FindChannel(v.channel);
        if (!c) continue;
        bool ended = false;
        MixVoice(v, *c, out, frames, ended);
        // Only marked here, as erasing would upset the loop over voices_; the erase below removes
        // it.
        if (ended) v.data.reset();
    }
    std::erase_if(voices_, [](const Playing& v) { return !v.data; });
    // Clipped only after all voices are summed: 0.8 and 0.7 make 1.5, which becomes 1.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::Advance(double seconds) {
    // Written this way round to turn away NaN as well as zero and negative time.
    if (!(seconds > 0)) return;
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](Playing& v) {
        const Channel* c = FindChannel(v.channel);
        const double step = seconds * (c ? c->pitch : 1.0f) * v.data->sampleRate;
        return !Step(v, step);
    });
}

}  // namespace platform
