#include "effects/Hazard.h"

#include <algorithm>
#include <iterator>

#include "characters/CharacterParent.h"
#include "characters/EnemyController.h"
#include "characters/HostageController.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {

const char* const kIgnoredTags[] = {"Player",     "Enemy",  "Civilian",      "GameController", "Bullet",
                                    "Level Area", "Ground", "Level Trigger", "Untagged"};

void StrikeCharacter(platform::GameObject& root) {
    if (root.CompareTag("Enemy")) {
        EnemyController* enemy = root.GetComponent<EnemyController>();
        if (enemy && enemy->active) enemy->CharacterHit();
        return;
    }
    if (!root.CompareTag("Civilian")) return;
    HostageController* hostage = root.GetComponent<HostageController>();
    if (hostage && hostage->active) hostage->CharacterHit();
}

bool IsCharacterRoot(const platform::GameObject& obj) { return obj.CompareTag("Enemy") || obj.CompareTag("Civilian"); }

}  // namespace

void Hazard::PassThrough(const platform::Collider& characterCollider) {
    for (const platform::Collider* own : gameObject().GetComponentsInChildren<platform::Collider>(true))
        platform::Physics::IgnoreCollision(*own, characterCollider);
}

void Hazard::RegisterFields(platform::Fields<Hazard>& f) { f.Add("IsDone", &Hazard::IsDone); }

bool Hazard::IgnoreObject(const std::string& tag) {
    return std::find(std::begin(kIgnoredTags), std::end(kIgnoredTags), tag) != std::end(kIgnoredTags);
}

void Hazard::OnCollisionEnter(const platform::Collision& collision) {
    if (IsDone) return;
    platform::GameObject* other = collision.collider ? &collision.collider->gameObject() : nullptr;
    if (!other) return;
    // What counts is a body on the collider's own object: a deck whose body belongs to the object
    // carrying it is scenery the hazard has landed on, or its stop would never be done.
    const bool ownBody = other->GetComponent<platform::Rigidbody>() != nullptr;
    // A character's own collider has no body either, but it is no floor: it wraps the body parts,
    // so the hazard passes through it onto them instead of resting on it, harmless and never done.
    if (!ownBody && IsCharacterRoot(*other)) {
        PassThrough(*collision.collider);
        return;
    }
    // Fixed scenery: the body has landed, and whatever it tips onto afterwards is safe.
    if (!ownBody) {
        IsDone = true;
        return;
    }
    if (IgnoreObject(other->tag) || !other->CompareTag("Character Body Part")) return;
    CharacterParent* link = other->GetComponent<CharacterParent>();
    if (platform::GameObject* root = link ? link->GetCharacter() : nullptr) StrikeCharacter(*root);
}
