#include "effects/Hazard.h"

#include <algorithm>
#include <iterator>

#include "characters/CharacterParent.h"
#include "characters/EnemyController.h"
#include "characters/HostageController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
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

}  // namespace

void Hazard::RegisterFields(platform::Fields<Hazard>& f) { f.Add("IsDone", &Hazard::IsDone); }

bool Hazard::IgnoreObject(const std::string& tag) {
    return std::find(std::begin(kIgnoredTags), std::end(kIgnoredTags), tag) != std::end(kIgnoredTags);
}

void Hazard::OnCollisionEnter(const platform::Collision& collision) {
    if (IsDone) return;
    // Fixed scenery: the body has landed, and whatever it tips onto afterwards is safe.
    if (!collision.rigidbody) {
        IsDone = true;
        return;
    }
    platform::GameObject* other = collision.collider ? &collision.collider->gameObject() : nullptr;
    if (!other || IgnoreObject(other->tag) || !other->CompareTag("Character Body Part")) return;
    CharacterParent* link = other->GetComponent<CharacterParent>();
    if (platform::GameObject* root = link ? link->GetCharacter() : nullptr) StrikeCharacter(*root);
}
