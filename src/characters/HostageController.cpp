/*
 * Runs a hostage through waking, screaming and then celebrating or dying. InitHostage sets active,
 * which Update, Celebrate and CharacterHit all require. Celebrate sets celebrating but leaves
 * active set, so a saved hostage stops screaming and can still be killed; CharacterHit clears
 * active, which ends the screams and rules out a later celebration.
 */
#include "characters/HostageController.h"

#include <algorithm>

#include "characters/CharacterRagdoll.h"
#include "game/GameEvents.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/time/Timeline.h"

void HostageController::RegisterFields(platform::Fields<HostageController>& f) {
    f.Add("timeComp", &HostageController::timeComp);
    f.Add("animComp", &HostageController::animComp);
    f.Add("colliderComp", &HostageController::colliderComp);
    f.Add("characterBodyParts", &HostageController::characterBodyParts);
    f.Add("rendererComp", &HostageController::rendererComp);
    f.Add("screams", &HostageController::screams);
    f.Add("happyFace", &HostageController::happyFace);
}

void HostageController::InitHostage() {
    active = true;
    UpdateBodyParts(false);
}

void HostageController::Update() {
    if (!active || celebrating) return;
    // Counts on the engine's clock, not timeComp, and stops at zero. The timer starts at zero, so
    // the first scream comes with the first update after waking.
    screamTimer = std::max(0.0f, screamTimer - platform::Time::deltaTime());
    if (screamTimer > 0 || screams.empty()) return;
    Scream();
    // Reset even when the picked entry is empty, so such a pick means 2 to 4 seconds of silence.
    screamTimer = platform::Random::Range(2.0f, 4.0f);
}

void HostageController::Scream() {
    // The upper bound has to be exclusive, since pick indexes the list directly; Update has
    // already ruled out an empty list.
    int pick = platform::Random::Range(0, static_cast<int>(screams.size()));
    platform::GameObject* templ = screams[static_cast<size_t>(pick)].get();
    if (!templ) return;
    glm::vec3 at = transform().position() + kScreamHeight * transform().up();
    platform::Instantiate(*templ, at, glm::quat(1, 0, 0, 0))->SetActive(true);
}

void HostageController::Celebrate() {
    if (celebrating || !active) return;
    if (platform::Animator* animator = animComp.get()) {
        animator->SetTrigger("celebrate");
        animator->SetFloat("cType", static_cast<float>(platform::Random::Range(0, 2)));
    }
    platform::Renderer* renderer = rendererComp.get();
    if (happyFace && renderer) {
        // The list is a copy; the new face shows only once it is set back on the renderer.
        auto materials = renderer->sharedMaterials();
        // The face is the second material; a body with a single one gets the face added rather
        // than written past its end.
        if (materials.size() < 2) materials.resize(2, materials.empty() ? happyFace : materials.front());
        materials[1] = happyFace;
        renderer->SetSharedMaterials(std::move(materials));
    }
    celebrating = true;
}

void HostageController::CharacterHit() {
    // A hostage dies once: a dead one that had celebrated must not fail the level a second time.
    if (!active) return;
    events::Publish(events::HostageKilled{kFailDelay});
    active = false;
    dead = true;
    events::Publish(events::CharacterDown{});
    CharacterRagdoll::GoLimp(timeComp, animComp, colliderComp, characterBodyParts);
    CharacterRagdoll::GreyOut(rendererComp);
}

void HostageController::UpdateBodyParts(bool ragdoll) {
    CharacterRagdoll::UpdateBodyParts(characterBodyParts, ragdoll);
}
