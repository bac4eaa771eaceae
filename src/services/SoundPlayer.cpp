/*
 * Maps sound names to clips and plays them through one source. The first player to wake with a
 * container fills the static `audioIds`; play looks a name up there and uses its position as an
 * index into its own container. The names are shared by all players while the clips belong to
 * each, so containers must keep the same order.
 */
#include "services/SoundPlayer.h"

#include <algorithm>

#include "platform/audio/AudioModule.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/TypeRegistry.h"
#include "services/DNZQManager.h"

std::optional<std::vector<std::string>> SoundPlayer::audioIds;
platform::Ref<SoundPlayer> SoundPlayer::instance;

void SoundPlayer::RegisterFields(platform::Fields<SoundPlayer>& f) {
    f.Add("sounds", &SoundPlayer::sounds);
    f.Add("audioClips", &SoundPlayer::audioClips);
}

// Any saved value other than 1 counts as off.
bool SoundPlayer::SavedSoundOn() { return platform::Prefs::GetInt(kSoundPref, 1) == 1; }

void SoundPlayer::ApplySound(bool on) {
    if (SoundPlayer* player = instance.get())
        if (auto* source = player->sounds.get()) source->SetEnabled(on);
    if (DNZQManager* bridge = DNZQManager::instance.get())
        if (auto* music = bridge->BGM.get()) music->SetEnabled(on);
}

void SoundPlayer::Awake() {
    if (!audioIds) {
        if (SfxContainer* clips = audioClips.get()) {
            audioIds.emplace();
            // A missing clip still takes a place, so positions match: clips a, null, b give "a",
            // "", "b", and b stays at index 2.
            for (const auto& clip : clips->audio) audioIds->push_back(clip ? clip->name : std::string());
        } else {
            // Building an empty list here would keep every sound silent for the rest of the run,
            // even once a player with clips wakes.
            ReportOnce("has no sound container (audioClips)");
        }
    }
    instance = platform::Ref<SoundPlayer>(this);
}

void SoundPlayer::ReportOnce(const std::string& what) {
    // One flag covers every message, so only a player's first problem is logged.
    if (reportedMissing_) return;
    reportedMissing_ = true;
    platform::Log::Error("SoundPlayer on '" + gameObject().name + "' " + what);
}

void SoundPlayer::play(const std::string& sound, float pitch, float volume) {
    if (!audioIds) return;
    // With duplicate names the first wins, and the later clip cannot be reached by name.
    auto at = std::find(audioIds->begin(), audioIds->end(), sound);
    if (at == audioIds->end()) return;
    const size_t index = static_cast<size_t>(at - audioIds->begin());
    SfxContainer* clips = audioClips.get();
    // The names come from the first player's container; this one's may be shorter.
    if (!clips || index >= clips->audio.size()) {
        ReportOnce("has no clip at position " + std::to_string(index) + " for \"" + sound + "\"");
        return;
    }
    platform::AudioSource* source = sounds.get();
    if (!source) {
        ReportOnce("has no audio source (sounds)");
        return;
    }
    source->pitch = pitch;
    source->volume = volume;
    source->PlayOneShot(clips->audio[index]);
}

void RegisterSoundTypes() {
    platform::RegisterAudioTypes();
    platform::TypeRegistry::Get().Register<SoundPlayer>("SoundPlayer");
    platform::Content::RegisterJsonAsset("SfxContainer", &SfxContainer::Load);
}
