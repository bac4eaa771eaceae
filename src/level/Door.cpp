#include "level/Door.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"

void Door::RegisterFields(platform::Fields<Door>& f) {
    f.Add("animComp", &Door::animComp);
    f.Add("shutterComp", &Door::shutterComp);
    f.Add("doorOpen", &Door::doorOpen);
}

void Door::OnTriggerEnter(platform::Collider& other) {
    if (doorOpen || !other.gameObject().CompareTag("Player")) return;
    doorOpen = true;
    if (platform::Animator* anim = animComp.get()) anim->SetTrigger("open");
    ClearShutter();
}

void Door::ClearShutter() {
    platform::Collider* shutter = shutterComp.get();
    if (!shutter) return;
    shutter->SetEnabled(false);
    // Left in the air of an open doorway, the nails stopped in the shutter would hold up what they
    // pinned. A nail's place is its tail, up to a nail's length (and what it carries) out of it.
    const auto* box = dynamic_cast<const platform::BoxCollider*>(shutter);
    if (!box) return;
    const glm::vec3 half = 0.5f * box->size() + glm::vec3(kEdge, kEdge, 0);
    const platform::Transform& at = shutter->transform();
    for (platform::GameObject* nail : platform::GameObject::FindGameObjectsWithTag("Bullet")) {
        const glm::vec3 local = at.InverseTransformPoint(nail->transform().position()) - box->center();
        if (std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= kNailReach)
            platform::Destroy(nail);
    }
}

void RegisterDoor() { platform::TypeRegistry::Get().Register<Door>("Door"); }
