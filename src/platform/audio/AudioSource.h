#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

namespace platform {

/// Plays clips. Pitch and volume belong to the source: every voice it is playing, one-shots
/// included, sounds at the source's current values, so a change reaches clips already sounding.
/// A source that is disabled, or whose object is inactive, plays nothing and stops what it played.
class AudioSource : public Component {
public:
    /// The clip of Play (music, loops).
    Ref<AudioClip> clip;
    /// 0..1; values outside are clamped when mixed.
    float volume = 1;
    /// 1 is the clip's own speed (and key); clamped to 0..3 when mixed.
    float pitch = 1;
    /// Read when Play starts the clip.
    bool loop = false;
    /// Play `clip` whenever the source becomes active and enabled.
    bool playOnAwake = true;

    static void RegisterFields(Fields<AudioSource>& f);

    /// Starts `clip` from its beginning, replacing the previous one (one-shots go on).
    void Play();
    /// Stops everything the source is playing, one-shots included.
    void Stop();
    /// Plays `oneShot` once to its end, over whatever else sounds; its volume is the source's
    /// volume × `volumeScale` (0..1). Does nothing when the clip is missing or the source is off.
    void PlayOneShot(const Ref<AudioClip>& oneShot, float volumeScale = 1);
    /// Whether the clip of Play is sounding (one-shots do not count).
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    uint64_t mainVoice_ = 0;
};

}  // namespace platform
