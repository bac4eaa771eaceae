#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

namespace platform {
class Collider;
}
class NailAction;

/// A barrel that goes off when a nail strikes it, when it hits something faster than 6 units per
/// second, or when another barrel's blast reaches it. The blast kills live characters in range,
/// throws loose bodies, sets off other barrels at once (a depth-first chain within one frame),
/// buzzes, booms and releases 24 puffs.
class ExplosiveBarrel : public platform::Behaviour {
public:
    /// The barrel's own nail action; the explosion is installed as its hit callback.
    platform::Ref<NailAction> nailAction;
    /// Template of one puff (carries an `ExplosionParticle`); may be empty: no puffs.
    platform::Ref<platform::GameObject> smokeTemplate;
    /// World units: radius of the blast query and of the push.
    static constexpr float explosionRadius = 10;
    /// Where the blast is centred: 3 units above where the barrel stood when it woke. Never moves.
    glm::vec3 explosionCenter{0};

    /// Puffs per blast, and how many of them (the last ones) rise.
    static constexpr int kPuffs = 24;
    static constexpr int kRisingPuffs = 4;
    /// Speed (units per second) above which a contact sets the barrel off.
    static constexpr float kContactSpeed = 6;

    /// Sets the barrel off. A barrel goes off once; later calls do nothing.
    void Explode();
    /// Whether the barrel has gone off.
    bool exploded() const { return exploded_; }

    void Awake() override;
    void OnCollisionEnter(const platform::Collision& collision) override;

    static void RegisterFields(platform::Fields<ExplosiveBarrel>& f);

private:
    void HitCollider(platform::Collider& collider);
    void HitBodyPart(platform::Collider& collider);
    void pushObject(platform::Collider& collider);
    void SpawnPuffs();
    bool exploded_ = false;
};
