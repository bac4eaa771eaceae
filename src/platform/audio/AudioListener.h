#pragma once

namespace platform {

/// What the player hears as a whole.
class AudioListener {
public:
    /// Master volume 0..1 over every source; 1 when the audio module is installed.
    static float volume();
    /// Clamped to 0..1.
    static void SetVolume(float volume);
};

}  // namespace platform
