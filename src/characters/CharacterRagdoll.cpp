#include "characters/CharacterRagdoll.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/time/Timeline.h"
#include "tween/Tween.h"

namespace CharacterRagdoll {

namespace {

constexpr float kGreyStart = 1;
constexpr float kGreyEnd = 0.01f;
constexpr float kGreySeconds = 0.5f;

// The part's physics goes through its timeline so that it keeps the character's clock; a part
// without one (a content slip) is still switched, directly on its body.
void SwitchBody(platform::GameObject& part, bool ragdoll) {
    platform::Timeline* timeline = part.GetComponent<platform::Timeline>();
    if (platform::TimelineRigidbody* body = timeline ? timeline->rigidbody() : nullptr) {
        body->SetKinematic(!ragdoll);
        body->SetUseGravity(ragdoll);
        body->SetVelocity(glm::vec3(0));
    } else if (auto* rb = part.GetComponent<platform::Rigidbody>()) {
        rb->SetKinematic(!ragdoll);
        rb->SetUseGravity(ragdoll);
        rb->SetVelocity(glm::vec3(0));
    }
    if (auto* rb = part.GetComponent<platform::Rigidbody>()) rb->SetDetectCollisions(true);
}

}  // namespace

void UpdateBodyParts(const std::vector<platform::Ref<platform::GameObject>>& parts, bool active) {
    for (const auto& ref : parts) {
        platform::GameObject* part = ref.get();
        if (!part) continue;
        if (auto* collider = part->GetComponent<platform::Collider>()) collider->SetTrigger(false);
        SwitchBody(*part, active);
    }
}

void SetGreyout(platform::Renderer& renderer, float value) {
    platform::MaterialPropertyBlock block;
    renderer.GetPropertyBlock(block);
    block.SetFloat("greyout", value);
    renderer.SetPropertyBlock(block);
}

void GreyOut(const platform::Ref<platform::Renderer>& renderer) {
    if (!renderer) return;
    // The tween holds the handle, not the renderer: a character removed mid-fade stops its tween
    // through the handle's exception instead of writing into freed memory.
    Kestrove::Tween::New()
        ->SetStart(kGreyStart)
        .SetEnd(kGreyEnd)
        .SetTime(kGreySeconds)
        .SetEase(Kestrove::Ease::OutCubic)
        .SetOnUpdate([renderer](float v, float) { SetGreyout(*renderer, v); })
        .SetOnComplete([renderer] { SetGreyout(*renderer, kGreyEnd); });
}

void GoLimp(const platform::Ref<platform::Timeline>& timeline, const platform::Ref<platform::Animator>& animator,
            const platform::Ref<platform::Collider>& collider,
            const std::vector<platform::Ref<platform::GameObject>>& parts) {
    if (platform::Timeline* t = timeline.get()) t->SetGlobalClockKey(kLevelClock);
    if (platform::Animator* a = animator.get()) a->SetEnabled(false);
    if (platform::Collider* c = collider.get()) c->SetEnabled(false);
    UpdateBodyParts(parts, true);
}

}  // namespace CharacterRagdoll
