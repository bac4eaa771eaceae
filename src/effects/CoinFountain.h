#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

/// Spawns flying coins on a reward screen: each time it is shown, 20 coins spring out of
/// `Origin`, rest in a ring 100 to 400 units around it and fly into `Target`.
class CoinFountain : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<CoinFountain>& f);

    /// Coins per showing.
    static constexpr int kCoinsPerShow = 20;

    /// Where the coins appear; set by the caller before it shows the fountain.
    platform::Ref<platform::GameObject> Origin;
    /// Where the coins fly to; its position is read when each coin is spawned.
    platform::Ref<platform::GameObject> Target;
    /// A UI coin image carrying a CoinParticle. Without one the fountain does nothing.
    platform::Ref<platform::GameObject> coinTemplate;

    /// Spawns `amount` coins as children of the fountain.
    void SpawnCoins(int amount);

    void OnEnable() override;
};

/// Registers CoinFountain and CoinParticle with the type registry (for content). Idempotent.
void RegisterCoinEffects();
