/*
 * Armour that absorbs hits until its health runs out, then breaks apart. DamageArmor drives it: a
 * surviving hit copies the remaining health to the linked armour, a breaking one goes through
 * DestroyArmor and then removes the linked armour too. DestroyArmor hides the armour and either
 * frees prepared pieces or spawns debris copies, and both ways end in Burst.
 */
#include "characters/EnemyArmor.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Rigidbody.h"

void EnemyArmor::RegisterFields(platform::Fields<EnemyArmor>& f) {
    f.Add("active", &EnemyArmor::active);
    f.Add("health", &EnemyArmor::health);
    f.Add("armor", &EnemyArmor::armor);
    f.Add("pieces", &EnemyArmor::pieces);
    f.Add("bodyTargets", &EnemyArmor::bodyTargets);
    f.Add("spawnDebris", &EnemyArmor::spawnDebris);
    f.Add("debrisPrefab", &EnemyArmor::debrisPrefab);
}

// Returns false while the armour holds and true once it is gone, the breaking hit included. With
// health 3, a hit of 2 leaves 1 and returns false; another 2 gives -1, breaks it and returns true.
bool EnemyArmor::DamageArmor(int damage) {
    if (!active) return true;
    health -= damage;
    if (health > 0) {
        for (const auto& target : bodyTargets)
            if (EnemyArmor* t = target.get()) t->health = health;
        return false;
    }
    // Comes before active is cleared, because DestroyArmor returns at once on inactive armour.
    DestroyArmor();
    active = false;
    // Linked armour goes with this one; what it shows stays as it is.
    for (const auto& target : bodyTargets) {
        EnemyArmor* t = target.get();
        if (!t || t == this) continue;
        t->active = false;
        platform::Destroy(t);
    }
    return true;
}

void EnemyArmor::DestroyArmor() {
    if (!active) return;
    if (platform::GameObject* shown = armor.get()) shown->SetActive(false);
    else gameObject().SetActive(false);
    // Prepared pieces take precedence; the prefab is used only when the list is empty.
    if (!pieces.empty()) ReleasePieces();
    else if (debrisPrefab) SpawnDebris();
    platform::Destroy(this);
}

void EnemyArmor::ReleasePieces() {
    for (const auto& ref : pieces) {
        platform::GameObject* piece = ref.get();
        if (!piece) continue;
        piece->SetActive(true);
        // Only the direct parent is switched on, since a piece under an inactive parent would stay
        // hidden.
        if (platform::Transform* parent = piece->transform().parent(); parent && !parent->gameObject().activeSelf())
            parent->gameObject().SetActive(true);
        if (piece->GetComponent<platform::Rigidbody>()) Burst(*piece);
    }
}

void EnemyArmor::SpawnDebris() {
    const platform::GameObject* prefab = debrisPrefab.get();
    const glm::vec3 centre = transform().position();
    for (int i = 0; i < spawnDebris; ++i) {
        // Drawn one by one so the seeded sequence is the same on every compiler.
        const glm::vec3 offset = platform::Random::insideUnitSphere();
        glm::vec3 angles;
        for (int axis = 0; axis < 3; ++axis) angles[axis] = 360 * platform::Random::value();
        // Built inactive so that its bodies are found before debris pieces leave their parent on waking.
        platform::GameObject* copy = platform::CloneInactive(*prefab, nullptr, nullptr);
        copy->transform().SetPositionAndRotation(centre + offset, platform::EulerToQuat(angles));
        // Handles rather than pointers, checked again after waking. Child bodies count only when
        // the root has none.
        std::vector<platform::Ref<platform::GameObject>> pushed;
        if (copy->GetComponent<platform::Rigidbody>()) pushed.emplace_back(copy);
        else
            for (platform::Rigidbody* body : copy->GetComponentsInChildren<platform::Rigidbody>(true))
                pushed.emplace_back(&body->gameObject());
        copy->SetActive(prefab->activeSelf());
        for (const auto& ref : pushed)
            if (platform::GameObject* g = ref.get()) Burst(*g);
    }
}

void EnemyArmor::Burst(platform::GameObject& object) const {
    platform::Rigidbody* body = object.GetComponent<platform::Rigidbody>();
    if (!body) return;
    // The push starts at the armour's own position, so pieces fly away from it.
    body->AddExplosionForce(kBurstStrength, transform().position(), kBurstRadius, 0,
                            platform::ForceMode::VelocityChange);
}

void RegisterEnemyArmor() { platform::TypeRegistry::Get().Register<EnemyArmor>("EnemyArmor"); }
