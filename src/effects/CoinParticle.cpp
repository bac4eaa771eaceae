#include "effects/CoinParticle.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "services/SoundPlayer.h"
#include "tween/Tween.h"

using Kestrove::Ease;
using Kestrove::Tween;

void CoinParticle::RegisterFields(platform::Fields<CoinParticle>& f) {
    f.Add("FanOut", &CoinParticle::FanOut);
    f.Add("Target", &CoinParticle::Target);
}

void CoinParticle::Awake() {
    const glm::vec3 start = transform().position();
    const glm::vec3 rest = start + FanOut;
    const glm::vec3 toTarget = Target - rest;
    const glm::vec3 fanOut = FanOut;
    platform::Ref<CoinParticle> self(this);
    Tween::New()
        ->SetEase(Ease::OutCubic)
        .SetTime(0.2f + 0.2f * platform::Random::value())
        .SetOnUpdate([self, start, fanOut](float v, float) { self->transform().SetPosition(start + fanOut * v); })
        .SetOnComplete([self, rest, toTarget] { self->FallIn(rest, toTarget); });
}

void CoinParticle::FallIn(glm::vec3 rest, glm::vec3 toTarget) {
    platform::Ref<CoinParticle> self(this);
    Tween::New()
        ->SetEase(Ease::InCubic)
        .SetTime(0.3f + 0.2f * platform::Random::value())
        .SetOnUpdate([self, rest, toTarget](float v, float) { self->transform().SetPosition(rest + toTarget * v); })
        .SetOnComplete([self] { self->Arrive(); });
}

void CoinParticle::Arrive() {
    if (SoundPlayer* s = SoundPlayer::instance.get()) s->play("coin", 0.95f + 0.1f * platform::Random::value(), 0.3f);
    platform::Destroy(&gameObject());
}
