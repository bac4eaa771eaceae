/*
 * Turns a nail hit, a hard contact or a neighbouring blast into one explosion. All of these end in
 * Explode, which collects the colliders around the stored centre, hits characters, pushes bodies
 * and triggers other nail actions, then releases the puffs and plays the boom. A neighbour's
 * explosion runs nested inside this one's loop, so the exploded flag and the cleared nail action
 * must be in place before the loop starts.
 */
#include "effects/ExplosiveBarrel.h"

#include <glm/geometric.hpp>

#include "characters/CharacterParent.h"
#include "characters/EnemyController.h"
#include "characters/HostageController.h"
#include "effects/ExplosionParticle.h"
#include "effects/NailAction.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/sdk/Vibration.h"
#include "services/SoundPlayer.h"

// The blast's centre is not a field for content, because TakeCentre derives it from the position
// and centreHeight.
void ExplosiveBarrel::RegisterFields(platform::Fields<ExplosiveBarrel>& f) {
    f.Add("nailAction", &ExplosiveBarrel::nailAction);
    f.Add("smokeTemplate", &ExplosiveBarrel::smokeTemplate);
    f.Add("explosionRadius", &ExplosiveBarrel::explosionRadius);
    f.Add("centreHeight", &ExplosiveBarrel::centreHeight);
    f.Add("pushStrength", &ExplosiveBarrel::pushStrength);
    f.Add("pushUpwards", &ExplosiveBarrel::pushUpwards);
    f.Add("puffs", &ExplosiveBarrel::puffs);
    f.Add("risingPuffs", &ExplosiveBarrel::risingPuffs);
    f.Add("puffHeight", &ExplosiveBarrel::puffHeight);
    f.Add("contactSpeed", &ExplosiveBarrel::contactSpeed);
    f.Add("boomPitchMin", &ExplosiveBarrel::boomPitchMin);
    f.Add("boomPitchMax", &ExplosiveBarrel::boomPitchMax);
}

void ExplosiveBarrel::Awake() {
    // Nails and other barrels' blasts both arrive through this callback, the latter by way of
    // DoHit in pushObject.
    if (NailAction* action = nailAction.get()) action->OnHit = [this] { Explode(); };
    TakeCentre();
}

// Measured along the world's up, so a tilted barrel still has its centre straight above its
// position: height 2 with centreHeight 3 gives 5.
void ExplosiveBarrel::TakeCentre() { explosionCenter = transform().position() + glm::vec3(0, centreHeight, 0); }

void ExplosiveBarrel::OnCollisionEnter(const platform::Collision& collision) {
    // The body has usually been stopped by the contact by now; what counts is how hard it came in.
    if (glm::length(collision.impactVelocity) > contactSpeed) Explode();
}

void ExplosiveBarrel::Explode() {
    // A second nail or contact in the same frame finds the barrel still there; it goes off once.
    if (exploded_) return;
    // Set before any side effect, so a call that comes back in during the blast stops at the check
    // above.
    exploded_ = true;
    // The steps below still use this object's transform and scene, so they count on the object
    // outlasting this call.
    platform::Destroy(&gameObject());
    std::vector<platform::Ref<platform::Collider>> inRange =
        platform::Physics::OverlapSphere(explosionCenter, explosionRadius, platform::Physics::kAllLayers);
    platform::Vibration::Nope();
    // Before any push, so that a chain reaction can never come back into this barrel.
    if (NailAction* action = nailAction.get()) action->Active = false;
    // The list was taken before any push, and a chained blast may remove objects in it; references
    // that have gone empty are skipped.
    for (const auto& ref : inRange)
        if (platform::Collider* collider = ref.get()) HitCollider(*collider);
    SpawnPuffs();
    if (SoundPlayer* sound = SoundPlayer::instance.get())
        sound->play("explosion", platform::Random::Range(boomPitchMin, boomPitchMax), 1);
}

void ExplosiveBarrel::HitCollider(platform::Collider& collider) {
    platform::GameObject& obj = collider.gameObject();
    if (obj.CompareTag("Character Body Part")) {
        // Runs once for each body part in range, so the active check inside is repeated for every
        // part of the same character.
        HitBodyPart(collider);
        pushObject(collider);
        return;
    }
    if (!obj.CompareTag("Actionable")) return;
    NailAction* own = nailAction.get();
    // The barrel's own nail action may sit on an object that the query finds; skipping it keeps
    // the blast from pushing its own barrel.
    if (own && &own->gameObject() == &obj) return;
    pushObject(collider);
    platform::Log::Debug("HIT" + obj.name);
}

void ExplosiveBarrel::HitBodyPart(platform::Collider& collider) {
    CharacterParent* link = collider.gameObject().GetComponent<CharacterParent>();
    platform::GameObject* root = link ? link->GetCharacter() : nullptr;
    if (!root) return;
    if (root->CompareTag("Enemy")) {
        EnemyController* enemy = root->GetComponent<EnemyController>();
        if (enemy && enemy->active) enemy->CharacterHit(transform().forward());
        return;
    }
    // A body part of any other character takes no hit here, but HitCollider still pushes it.
    if (!root->CompareTag("Civilian")) return;
    HostageController* hostage = root->GetComponent<HostageController>();
    if (hostage && hostage->active) hostage->CharacterHit();
}

void ExplosiveBarrel::pushObject(platform::Collider& collider) {
    platform::GameObject& obj = collider.gameObject();
    if (platform::Rigidbody* body = obj.GetComponent<platform::Rigidbody>()) {
        // Pinned or frozen bodies come loose.
        body->SetKinematic(false);
        // Works only once the body is no longer kinematic, as kinematic bodies do not respond to
        // forces. VelocityChange leaves mass out, so light and heavy bodies at the same spot gain
        // the same speed.
        body->AddExplosionForce(pushStrength, explosionCenter, explosionRadius, pushUpwards,
                                platform::ForceMode::VelocityChange);
    }
    NailAction* action = obj.GetComponent<NailAction>();
    // Another barrel goes off right here, inside this loop: the chain runs depth first.
    if (action && action->Active) action->DoHit();
}

void ExplosiveBarrel::SpawnPuffs() {
    platform::GameObject* tmpl = smokeTemplate.get();
    if (!tmpl) return;
    // Follows the barrel's own up, unlike the blast's centre, so the puffs of a toppled barrel
    // start off to its side.
    const glm::vec3 at = transform().position() + puffHeight * transform().up();
    for (int i = 0; i < puffs; ++i) {
        // Left inactive until the rising flag is set: the puff picks its variant when it wakes.
        platform::GameObject* puff = platform::CloneInactive(*tmpl, nullptr, gameObject().scene());
        // Placed before activation, because the puff's Awake turns it at random and shifts it from
        // where it stands; placing it later would undo both.
        puff->transform().SetPositionAndRotation(at, glm::quat(1, 0, 0, 0));
        // With 24 puffs and 4 rising, indices 20 to 23 rise; if risingPuffs is at least puffs, all
        // of them do.
        if (ExplosionParticle* p = puff->GetComponent<ExplosionParticle>()) p->upwards = i >= puffs - risingPuffs;
        puff->SetActive(true);
    }
}
