#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

namespace platform {
class Collider;
}
class NailAction;

/// A barrel that goes off when a nail strikes it, when it hits something faster than
/// `contactSpeed`, or when another barrel's blast reaches it. The blast kills live characters in
/// range, throws loose bodies, sets off other barrels at once (a depth-first chain within one
/// frame), buzzes, booms and releases `puffs` puffs. Its tuning is its template's.
class ExplosiveBarrel : public platform::Behaviour {
public:
    /// The barrel's own nail action; the explosion is installed as its hit callback.
    platform::Ref<NailAction> nailAction;
    /// Template of one puff (carries an `ExplosionParticle`); may be empty: no puffs.
    platform::Ref<platform::GameObject> smokeTemplate;
    /// The radius a barrel has unless its template says otherwise, and the one the level plans'
    /// review assumes (it reads plans, not templates).
    static constexpr float kDefaultRadius = 10;
    /// World units: radius of the blast query and of the push.
    float explosionRadius = kDefaultRadius;
    /// Where the blast is centred: `centreHeight` above where the barrel stood when it woke. A knocked
    /// barrel leaves it behind; only a mirrored level moves it (see TakeCentre).
    glm::vec3 explosionCenter{0};
    /// World units above the barrel's foot of the blast's centre.
    float centreHeight = 3;
    /// The push on bodies in range: a velocity change at the centre (units per second), falling
    /// to 0 at the radius, and how far below the centre it seems to come from (units).
    float pushStrength = 10;
    float pushUpwards = 4;

    /// Puffs per blast, and how many of them (the last ones) rise.
    int puffs = 24;
    int risingPuffs = 4;
    /// World units along the barrel's up where the puffs start.
    float puffHeight = 0.4f;
    /// Speed (units per second) above which a contact sets the barrel off.
    float contactSpeed = 6;
    /// The boom's pitch, picked evenly between the two.
    float boomPitchMin = 0.9f;
    float boomPitchMax = 1.1f;

    /// Sets the barrel off. A barrel goes off once; later calls do nothing.
    void Explode();
    /// Takes the blast's centre above where the barrel stands now: when it wakes, and again once the level
    /// it stands in has been mirrored, which happens after the level's objects woke.
    void TakeCentre();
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
