#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

/// Armour on a body part: nails bounce off it while it holds; when its health is used up it bursts
/// into ready-made pieces or spawned debris and removes itself. Linked armour shares one health.
class EnemyArmor : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<EnemyArmor>& f);

    /// True while the armour holds.
    bool active = true;
    /// Hits it can still take.
    int health = 1;
    /// The visible armour, hidden when it breaks; empty: this component's own object.
    platform::Ref<platform::GameObject> armor;
    /// Ready-made break-apart pieces, inactive until the armour breaks.
    std::vector<platform::Ref<platform::GameObject>> pieces;
    /// Linked armour that shares this one's health and breaks with it.
    std::vector<platform::Ref<EnemyArmor>> bodyTargets;
    /// Debris copies spawned when there are no `pieces`.
    int spawnDebris = 8;
    /// Template of one debris copy; may be empty.
    platform::Ref<platform::GameObject> debrisPrefab;

    /// The burst that throws pieces and debris: a velocity change of up to this many units per
    /// second at the centre, none beyond `kBurstRadius`.
    static constexpr float kBurstStrength = 4;
    static constexpr float kBurstRadius = 6;

    /// Takes `damage` hits. False while the armour still holds; true when it is gone (now or before).
    bool DamageArmor(int damage);
    /// Breaks the armour: hides it, releases its pieces or debris, removes this component.
    void DestroyArmor();

private:
    void ReleasePieces();
    void SpawnDebris();
    void Burst(platform::GameObject& object) const;
};

/// Registers EnemyArmor (for content). Idempotent.
void RegisterEnemyArmor();
