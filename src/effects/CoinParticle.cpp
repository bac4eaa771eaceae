#include "effects/CoinParticle.h"

void CoinParticle::RegisterFields(platform::Fields<CoinParticle>& f) {
    f.Add("FanOut", &CoinParticle::FanOut);
    f.Add("Target", &CoinParticle::Target);
}

void CoinParticle::Awake() {}
void CoinParticle::FallIn(glm::vec3, glm::vec3) {}
void CoinParticle::Arrive() {}
