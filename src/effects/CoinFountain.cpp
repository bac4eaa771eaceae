#include "effects/CoinFountain.h"

#include <glm/geometric.hpp>

#include "effects/CoinParticle.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace {

constexpr float kSpread = 300;  // UI world units: the random part of a coin's resting distance
constexpr float kMinDistance = 100;

glm::vec3 RandomFanOut() {
    glm::vec2 u = platform::Random::insideUnitCircle();
    glm::vec3 spread{kSpread * u.x, kSpread * u.y, 0};
    // The centre itself has no direction; that coin rests where it started.
    if (glm::length(spread) == 0) return spread;
    return spread + kMinDistance * glm::normalize(spread);
}

}  // namespace

void CoinFountain::RegisterFields(platform::Fields<CoinFountain>& f) {
    f.Add("Origin", &CoinFountain::Origin);
    f.Add("Target", &CoinFountain::Target);
    f.Add("coinTemplate", &CoinFountain::coinTemplate);
}

void CoinFountain::OnEnable() { SpawnCoins(kCoinsPerShow); }

void CoinFountain::SpawnCoins(int amount) {
    platform::GameObject* tmpl = coinTemplate.get();
    if (!tmpl) return;
    platform::GameObject* origin = Origin.get();
    platform::GameObject* target = Target.get();
    const glm::vec3 start = origin ? origin->transform().position() : transform().position();
    const glm::vec3 end = target ? target->transform().position() : start;
    for (int i = 0; i < amount; ++i) {
        // Inactive until its fields are set: the coin starts its flight when it first wakes.
        platform::GameObject* coin = platform::CloneInactive(*tmpl, &transform(), nullptr);
        coin->transform().SetPositionAndRotation(start, glm::quat(1, 0, 0, 0));
        if (CoinParticle* p = coin->GetComponent<CoinParticle>()) {
            p->FanOut = RandomFanOut();
            p->Target = end;
        }
        coin->SetActive(true);
    }
}

void RegisterCoinEffects() {
    platform::TypeRegistry::Get().Register<CoinFountain>("CoinFountain");
    platform::TypeRegistry::Get().Register<CoinParticle>("CoinParticle");
}
