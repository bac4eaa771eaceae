/*
 * Plays one source's clips through the current AudioSystem. Only the voice of Play is remembered,
 * in mainVoice_; one-shots are reached through the source's channel, which Stop silences as a
 * whole. Without an audio system nothing starts.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

void AudioSource::RegisterFields(Fields<AudioSource>& f) {
    f.Add("clip", &AudioSource::clip);
    f.Add("volume", &AudioSource::volume);
    f.Add("pitch", &AudioSource::pitch);
    f.Add("loop", &AudioSource::loop);
    f.Add("playOnAwake", &AudioSource::playOnAwake);
}

void AudioSource::Play() {
    AudioSystem* audio = AudioSystem::Current();
    if (!audio) return;
    // Id 0 matches no voice, so a first Play stops nothing. The old clip stops even when no new
    // one can start.
    audio->StopVoice(mainVoice_);
    mainVoice_ = 0;
    if (AudioClip* c = clip.get()) mainVoice_ = audio->Start(*this, *c, 1, loop, false);
}

void AudioSource::Stop() {
    mainVoice_ = 0;
    if (AudioSystem* audio = AudioSystem::Current()) audio->StopSource(*this);
}

void AudioSource::PlayOneShot(const Ref<AudioClip>& oneShot, float volumeScale) {
    AudioSystem* audio = AudioSystem::Current();
    AudioClip* c = oneShot.get();
    if (!audio || !c) return;
    audio->Start(*this, *c, volumeScale, false, true);
}

bool AudioSource::isPlaying() const {
    AudioSystem* audio = AudioSystem::Current();
    // The id of an ended voice is not handed out again, so it reads as not playing.
    return audio && audio->IsPlaying(mainVoice_);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace platform
