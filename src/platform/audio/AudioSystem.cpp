/*
 * Runs the mixer for the engine. Start sets up the source's channel, starts a voice on it and,
 * with the Recorder backend, logs it; EndFrame then copies the pitch and volume of each tracked
 * source to its channel and drops channels that have fallen silent. Without an open device,
 * EndFrame also moves the voices on by the clock, so they still come to an end.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

AudioSystem::AudioSystem(AudioBackendKind backend) : backend_(backend) {
    mixer_.SetMasterVolume(AudioListener::volume());
    if (backend_ != AudioBackendKind::Device) return;
    std::string why;
    output_ = SdlAudioOutput::Open(mixer_, why);
    // A machine without a sound card is an ordinary place to run: say so once and play silently.
    if (!output_) Log::Debug("Audio: " + why + "; the game runs silent");
}

AudioSystem::~AudioSystem() { output_.reset(); }

AudioSystem* AudioSystem::Current() { return Engine::exists() ? Engine::Get().GetSystem<AudioSystem>() : nullptr; }

Mixer::ChannelId AudioSystem::ChannelOf(ObjectId source) { return source.key(); }

Mixer::ChannelId AudioSystem::ChannelOf(const AudioSource& source) { return ChannelOf(source.id()); }

void AudioSystem::Track(AudioSource& source) {
    Ref<AudioSource> ref(&source);
    // One entry per source, however many voices it starts.
    if (std::find(sources_.begin(), sources_.end(), ref) == sources_.end()) sources_.push_back(ref);
}

Mixer::VoiceId AudioSystem::Start(AudioSource& source, AudioClip& clip, float volumeScale, bool loop, bool oneShot) {
    if (!source.isActiveAndEnabled()) return 0;
    const Mixer::ChannelId channel = ChannelOf(source);
    // The source's values as they are now reach every voice it has, not just the new one.
    mixer_.SetChannel(channel, source.pitch, source.volume);
    const Mixer::VoiceId voice = mixer_.Play(channel, clip.pcm(), clip.name, volumeScale, loop);
    if (voice == 0) return 0;
    Track(source);
    if (backend_ == AudioBackendKind::Recorder) Record(source, clip, voice, oneShot);
    return voice;
}

void AudioSystem::Record(AudioSource& source, AudioClip& clip, Mixer::VoiceId voice, bool oneShot) {
    // Read back from the mixer, so the record holds clamped values with the voice's scale
    // included: pitch 5 is recorded as 3, volume 0.5 at scale 0.5 as 0.25.
    const std::optional<Mixer::VoiceInfo> heard = mixer_.Voice(voice);
    PlayedVoice p;
    p.clip = clip.name;
    p.clipRef = Ref<AudioClip>(&clip);
    p.source = source.gameObject().name;
    p.sourceRef = Ref<AudioSource>(&source);
    p.pitch = heard ? heard->pitch : source.pitch;
    p.volume = heard ? heard->volume : source.volume;
    p.oneShot = oneShot;
    p.loop = heard && heard->loop;
    p.time = Time::realtimeSinceStartup();
    p.frame = Time::frameCount();
    played_.push_back(std::move(p));
}

void AudioSystem::StopSource(const AudioSource& source) { mixer_.StopChannel(ChannelOf(source)); }

void AudioSystem::SyncChannels() {
    std::erase_if(sources_, [this](const Ref<AudioSource>& ref) {
        // Taken from the ref's id, as the source itself may be gone.
        const Mixer::ChannelId channel = ChannelOf(ref.id());
        AudioSource* s = ref.get();
        if (!s || mixer_.VoiceCount(channel) == 0) {
            // For a source that is gone this also cuts voices still sounding. A living one gets
            // its channel back with its next Start.
            mixer_.RemoveChannel(channel);
            return true;
        }
        mixer_.SetChannel(channel, s->pitch, s->volume);
        return false;
    });
}

void AudioSystem::EndFrame() {
    // Sync first, so the voices move on at this frame's pitch. A voice that ends in Advance leaves
    // its channel to the next frame's sync.
    SyncChannels();
    if (!output_) mixer_.Advance(Time::unscaledDeltaTime());
}

}  // namespace platform
