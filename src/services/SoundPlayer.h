#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "services/SfxContainer.h"

/// Plays every sound effect of the game by name, through one audio source so that the sound
/// setting silences them all with one switch. A clip's name is the sound's name.
class SoundPlayer : public platform::Behaviour {
public:
    /// The source every effect plays on; switching it off makes every play silent.
    platform::Ref<platform::AudioSource> sounds;
    /// The clips; a name's position in `audioIds` indexes `audioClips->audio`.
    platform::Ref<SfxContainer> audioClips;

    /// The clip names in container order, built once per process by the first player that wakes
    /// and never rebuilt. Tests reset it.
    static std::optional<std::vector<std::string>> audioIds;
    /// The player in use: the latest to wake. Null once it is destroyed.
    static platform::Ref<SoundPlayer> instance;

    static void RegisterFields(platform::Fields<SoundPlayer>& f);

    /// The preference holding the sound setting: 1 on, 0 off.
    static constexpr const char* kSoundPref = "Toggle";
    /// The saved sound setting; on when none is saved.
    static bool SavedSoundOn();
    /// Switches the effects' source and the publisher bridge's music on or off, where they exist.
    static void ApplySound(bool on);

    /// Builds `audioIds` if there is none yet, then becomes `instance`.
    void Awake() override;

    /// Plays the first clip named `sound` (exact match) once, over whatever is still sounding.
    /// `pitch`: 1 is the clip's own speed. `volume`: 0..1. The source takes both, so they also
    /// apply to earlier clips still sounding. An unknown name plays nothing and says nothing.
    void play(const std::string& sound, float pitch, float volume);

private:
    bool reportedMissing_ = false;
    void ReportOnce(const std::string& what);
};

/// Registers SoundPlayer and the SfxContainer asset loader. Call before content is loaded. Idempotent.
void RegisterSoundTypes();
