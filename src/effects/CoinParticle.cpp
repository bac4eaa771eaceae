/*
 * Flies a coin in two chained tweens: Awake starts the burst, its completion calls FallIn, and
 * that leg's completion calls Arrive, which destroys the object. FanOut and Target are read once,
 * in Awake, so they must be set before the coin first wakes; later changes do not bend the flight.
 */
#include "effects/CoinParticle.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "services/SoundPlayer.h"
#include "tween/Tween.h"

using Kestrove::Tween;

void CoinParticle::RegisterFields(platform::Fields<CoinParticle>& f) {
    f.Add("FanOut", &CoinParticle::FanOut);
    f.Add("Target", &CoinParticle::Target);
    f.Add("burstEase", &CoinParticle::burstEase);
    f.Add("burstSeconds", &CoinParticle::burstSeconds);
    f.Add("burstSpread", &CoinParticle::burstSpread);
    f.Add("fallEase", &CoinParticle::fallEase);
    f.Add("fallSeconds", &CoinParticle::fallSeconds);
    f.Add("fallSpread", &CoinParticle::fallSpread);
    f.Add("ringPitch", &CoinParticle::ringPitch);
    f.Add("ringPitchSpread", &CoinParticle::ringPitchSpread);
    f.Add("ringVolume", &CoinParticle::ringVolume);
}

void CoinParticle::Awake() {
    const glm::vec3 start = transform().position();
    const glm::vec3 rest = start + FanOut;
    // Measured from the resting point, not the start: with start 0, FanOut 200 and Target 500 on
    // one axis, rest is 200 and this is 300, so the fall ends at 200 + 300 = 500.
    const glm::vec3 toTarget = Target - rest;
    const glm::vec3 fanOut = FanOut;
    platform::Ref<CoinParticle> self(this);
    Tween::New()
        ->SetEase(burstEase)
        .SetTime(burstSeconds + burstSpread * platform::Random::value())
        .SetOnUpdate([self, start, fanOut](float v, float) { self->transform().SetPosition(start + fanOut * v); })
        .SetOnComplete([self, rest, toTarget] { self->FallIn(rest, toTarget); });
}

void CoinParticle::FallIn(glm::vec3 rest, glm::vec3 toTarget) {
    platform::Ref<CoinParticle> self(this);
    // Each coin draws its own duration, 0.3 to 0.5 s by default, which spreads out the landings of
    // coins spawned together.
    Tween::New()
        ->SetEase(fallEase)
        .SetTime(fallSeconds + fallSpread * platform::Random::value())
        .SetOnUpdate([self, rest, toTarget](float v, float) { self->transform().SetPosition(rest + toTarget * v); })
        .SetOnComplete([self] { self->Arrive(); });
}

void CoinParticle::Arrive() {
    // Without a sound player the coin is still removed, just silently.
    if (SoundPlayer* s = SoundPlayer::instance.get())
        s->play("coin", ringPitch + ringPitchSpread * platform::Random::value(), ringVolume);
    platform::Destroy(&gameObject());
}
