#include "effects/CoinFountain.h"

#include "effects/CoinParticle.h"

void CoinFountain::RegisterFields(platform::Fields<CoinFountain>& f) {
    f.Add("Origin", &CoinFountain::Origin);
    f.Add("Target", &CoinFountain::Target);
    f.Add("coinTemplate", &CoinFountain::coinTemplate);
}

void CoinFountain::SpawnCoins(int) {}
void CoinFountain::OnEnable() {}

void RegisterCoinEffects() {
    platform::TypeRegistry::Get().Register<CoinFountain>("CoinFountain");
    platform::TypeRegistry::Get().Register<CoinParticle>("CoinParticle");
}
