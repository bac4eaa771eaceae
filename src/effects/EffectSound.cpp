/*
 * Plays the configured sound through the shared player each time the component is enabled, and
 * stays silent without a player or a sound name.
 */
#include "effects/EffectSound.h"

#include "platform/core/Random.h"
#include "services/SoundPlayer.h"

void EffectSound::RegisterFields(platform::Fields<EffectSound>& f) {
    f.Add("sound", &EffectSound::sound);
    f.Add("minPitch", &EffectSound::minPitch);
    f.Add("maxPitch", &EffectSound::maxPitch);
    f.Add("volume", &EffectSound::volume);
}

void EffectSound::OnEnable() {
    SoundPlayer* player = SoundPlayer::instance.get();
    if (!player || sound.empty()) return;
    // Equal or reversed bounds skip the draw: 1.2 and 0.9 play at 1.2.
    const float pitch = minPitch < maxPitch ? platform::Random::Range(minPitch, maxPitch) : minPitch;
    player->play(sound, pitch, volume);
}

void RegisterEffectSound() { platform::TypeRegistry::Get().Register<EffectSound>("EffectSound"); }
