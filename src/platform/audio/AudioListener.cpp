/*
 * Keeps the master volume outside any audio system, so it can be set before one exists; setting it
 * also updates the running mixer.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"

namespace platform {
namespace {
float& Master() {
    static float volume = 1;
    return volume;
}
}  // namespace

float AudioListener::volume() { return Master(); }

void AudioListener::SetVolume(float volume) {
    // std::clamp would pass NaN through, so non-finite input means silence.
    Master() = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (AudioSystem* audio = AudioSystem::Current()) audio->mixer().SetMasterVolume(Master());
}

}  // namespace platform
