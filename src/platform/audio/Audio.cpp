/*
 * Answers questions about the running engine's audio by asking the current AudioSystem afresh on
 * each call, with a neutral answer when there is none. Played voices come from the system's
 * record, sounding ones from its mixer.
 */
#include "platform/audio/Audio.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

namespace platform {

AudioBackendKind Audio::backend() {
    AudioSystem* audio = AudioSystem::Current();
    return audio ? audio->backend() : AudioBackendKind::Recorder;
}

bool Audio::deviceOpen() {
    AudioSystem* audio = AudioSystem::Current();
    return audio && audio->deviceOpen();
}

const std::vector<PlayedVoice>& Audio::Played() {
    // The result is a reference, so the empty answer must outlive the call.
    static const std::vector<PlayedVoice> none;
    AudioSystem* audio = AudioSystem::Current();
    return audio ? audio->played() : none;
}

void Audio::ClearPlayed() {
    if (AudioSystem* audio = AudioSystem::Current()) audio->ClearPlayed();
}

int Audio::CountPlayed(const std::string& clip) {
    const auto& played = Played();
    // Compares names, so clips that share a name are counted together.
    return static_cast<int>(
        std::count_if(played.begin(), played.end(), [&](const PlayedVoice& p) { return p.clip == clip; }));
}

std::vector<SoundingVoice> Audio::Sounding() {
    std::vector<SoundingVoice> out;
    AudioSystem* audio = AudioSystem::Current();
    if (!audio) return out;
    for (const Mixer::VoiceInfo& v : audio->mixer().Voices()) {
        SoundingVoice s;
        s.clip = v.clipName;
        // The channel id is the source's handle packed into 64 bits; SourceOf unpacks it again.
        s.sourceRef = Ref<AudioSource>::FromIdUnchecked(AudioSystem::SourceOf(v.channel));
        s.pitch = v.pitch;
        s.volume = v.volume;
        s.position = v.position;
        s.loop = v.loop;
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace platform
