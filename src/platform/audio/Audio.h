#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Ref.h"

namespace platform {

class AudioSource;

/// One voice that started, as the recorder saw it.
struct PlayedVoice {
    std::string clip;        ///< the clip's name
    Ref<AudioClip> clipRef;  ///< the clip itself (names need not be unique)
    std::string source;      ///< the name of the source's object
    Ref<AudioSource> sourceRef;
    float pitch = 1;      ///< the source's pitch when the voice started
    float volume = 1;     ///< the source's volume × the voice's scale when it started (master excluded)
    bool oneShot = true;  ///< PlayOneShot rather than Play
    bool loop = false;
    double time = 0;     ///< real seconds since start-up (simulated in headless runs)
    uint64_t frame = 0;  ///< Time::frameCount() when it started
};

/// A voice still sounding, with what it sounds like now.
struct SoundingVoice {
    std::string clip;
    Ref<AudioSource> sourceRef;
    float pitch = 1;      ///< the source's current pitch
    float volume = 1;     ///< the source's current volume × the voice's scale (master excluded)
    double position = 0;  ///< seconds into the clip at its own speed
    bool loop = false;
};

/// The audio of the running engine, read back (tests, the headless runner).
class Audio {
public:
    /// The installed backend; Recorder when none is installed.
    static AudioBackendKind backend();
    /// Whether an output device is open (the Device backend with a sound card).
    static bool deviceOpen();
    /// Every voice started since install or the last ClearPlayed, in order (Recorder backend only;
    /// the Device backend keeps no record).
    static const std::vector<PlayedVoice>& Played();
    static void ClearPlayed();
    /// How many of Played() used the clip named `clip`.
    static int CountPlayed(const std::string& clip);
    /// The voices sounding now, oldest first.
    static std::vector<SoundingVoice> Sounding();
};

}  // namespace platform
