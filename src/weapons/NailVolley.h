#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

class EnemyController;
class HostageController;

/// Fires nails on a schedule without a player or a gun, so that a scene can show skewering and
/// pinning on its own (fixture scenes, demos). Wakes the listed characters first: a sleeping
/// character shrugs off hits.
class NailVolley : public platform::Behaviour {
public:
    /// The projectile template (with a NailController).
    platform::Ref<platform::GameObject> bullet;
    /// Shot i starts at `origins[i]` and flies at `targets[i]` (world), `delays[i]` seconds of game
    /// time after the scene starts. Shots without a delay go at once.
    std::vector<glm::vec3> origins;
    std::vector<glm::vec3> targets;
    std::vector<float> delays;
    /// Woken at start, without a player to walk to.
    std::vector<platform::Ref<EnemyController>> wakeEnemies;
    std::vector<platform::Ref<HostageController>> wakeHostages;

    /// Nails fired so far, in order.
    std::vector<platform::Ref<platform::GameObject>> fired;

    static void RegisterFields(platform::Fields<NailVolley>& f);

    void Start() override;
    void Update() override;

    /// Fires one nail from `origin` toward `target` now; the spawned nail object, or null without a template.
    platform::GameObject* Fire(const glm::vec3& origin, const glm::vec3& target);

private:
    float clock_ = 0;
    size_t next_ = 0;
};
