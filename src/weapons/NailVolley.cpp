/*
 * Wakes the listed characters, then fires a fixed list of nails by the clock. Update walks the
 * parallel lists with one cursor, `next_`, which only moves forward, and hands each due shot to
 * Fire.
 */
#include "weapons/NailVolley.h"

#include <algorithm>

#include "characters/EnemyController.h"
#include "characters/HostageController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "weapons/NailController.h"

void NailVolley::RegisterFields(platform::Fields<NailVolley>& f) {
    f.Add("bullet", &NailVolley::bullet);
    f.Add("origins", &NailVolley::origins);
    f.Add("targets", &NailVolley::targets);
    f.Add("delays", &NailVolley::delays);
    f.Add("wakeEnemies", &NailVolley::wakeEnemies);
    f.Add("wakeHostages", &NailVolley::wakeHostages);
}

void NailVolley::Start() {
    for (const auto& e : wakeEnemies)
        if (EnemyController* enemy = e.get()) enemy->InitEnemy(nullptr);
    for (const auto& h : wakeHostages)
        if (HostageController* hostage = h.get()) hostage->InitHostage();
}

void NailVolley::Update() {
    clock_ += platform::Time::deltaTime();
    size_t shots = std::min(origins.size(), targets.size());
    while (next_ < shots) {
        float due = next_ < delays.size() ? delays[next_] : 0;
        // A shot that is not due holds back those behind it: delays of 2 and 1 fire both at 2
        // seconds.
        if (clock_ < due) return;
        Fire(origins[next_], targets[next_]);
        ++next_;
    }
}

platform::GameObject* NailVolley::Fire(const glm::vec3& origin, const glm::vec3& target) {
    platform::GameObject* templ = bullet.get();
    // Equal points give no direction to face. Update moves on regardless, so such a shot is
    // dropped, not retried.
    if (!templ || target == origin) return nullptr;
    glm::quat rotation = platform::LookRotation(target - origin, platform::kUp);
    platform::GameObject* nail = platform::Instantiate(*templ, origin, rotation);
    // Activation comes first because it runs the nail's Awake, which sets its speed.
    nail->SetActive(true);
    if (auto* controller = nail->GetComponent<NailController>()) controller->ActivateBullet(origin, rotation);
    fired.emplace_back(nail);
    return nail;
}
