#include "weapons/DeadGun.h"

#include <array>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"

namespace {
// Nails ignore the same tags: the dropped gun must not land on the player or on a character's
// root capsule, but ragdoll parts and the ground keep it.
constexpr std::array<std::string_view, 7> kIgnoredTags = {"Player", "Enemy",      "Civilian",     "GameController",
                                                          "Bullet", "Level Area", "Level Trigger"};
}  // namespace

void DeadGun::RegisterFields(platform::Fields<DeadGun>&) {}

bool DeadGun::IsIgnoredTag(const std::string& tag) {
    for (std::string_view t : kIgnoredTags)
        if (t == tag) return true;
    return false;
}

void DeadGun::Awake() { colComp = platform::Ref<platform::Collider>(gameObject().GetComponent<platform::Collider>()); }

void DeadGun::OnCollisionEnter(const platform::Collision& collision) {
    platform::Collider* other = collision.collider.get();
    platform::Collider* own = colComp.get();
    if (!other || !own) return;
    if (!IsIgnoredTag(other->gameObject().tag)) return;
    platform::Physics::IgnoreCollision(*other, *own);
}

void RegisterDeadGun() { platform::TypeRegistry::Get().Register<DeadGun>("DeadGun"); }
