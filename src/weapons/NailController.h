#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/physics/Collision.h"

namespace platform {
class Collider;
class FixedJoint;
class ParticleSystem;
class Rigidbody;
class Timeline;
class TrailRenderer;
}  // namespace platform

/// The projectile of every weapon. Flies straight along its forward axis; every frame it casts
/// rays over the step and its reach, skewers characters and loose props on fixed joints, carries
/// them, and stops in the first static or kinematic surface, where everything stays pinned.
/// It never removes its own object (a timed removal on the template does).
class NailController : public platform::Behaviour {
public:
    /// Glow that travels with the nail; coloured by the power upgrade, hidden at power 0.
    platform::Ref<platform::ParticleSystem> particles;
    /// Coloured with the upgrade colour.
    platform::Ref<platform::TrailRenderer> trailRenderer;
    /// Scaled frame time of the flight, and the time-scaled wrapper of the nail's body.
    platform::Ref<platform::Timeline> timeComp;
    /// The nail's own collider: a trigger in flight, solid after a bounce, off once stopped.
    platform::Ref<platform::Collider> colliderComp;
    /// Kinematic in flight; every joint this nail makes connects to it.
    platform::Ref<platform::Rigidbody> rbComp;
    /// The visible mesh, stretched along its local z as the nail passes through things.
    platform::Ref<platform::Transform> meshTransform;
    /// Flight speed, world units per second; replaced at set-up from the upgrades (50..100).
    float bulletForce = 30;
    /// Spawned where the nail enters a character.
    platform::Ref<platform::GameObject> hitFX;
    /// Spawned where the nail attaches a prop or stops.
    platform::Ref<platform::GameObject> dustFX;
    /// True while the nail flies.
    bool active = false;
    /// Objects attached to this nail; no limit.
    int numberOfObjectsHit = 0;
    /// Every character root and prop object this nail has hit.
    std::vector<platform::Ref<platform::GameObject>> skewered;
    /// Distance from the nail's origin to the front of its reach, world units; grows with the
    /// thickness of what it passes through.
    float headPosition = 0;
    /// Hidden when the nail stops or bounces.
    platform::Ref<platform::GameObject> trail;
    /// Every fixed joint this nail has made (some may have broken since).
    std::vector<platform::Ref<platform::FixedJoint>> jointList;
    /// Headshots scored by this nail.
    int headshots = 0;

    static constexpr float kReachMargin = 0.75f;
    /// Power and fire rate together count up to this much speed (units per second, over 50).
    static constexpr int kTopUpgradeSum = 50;
    static constexpr float kBackCastMargin = 5;
    static constexpr float kPlacementGap = 0.6f;
    static constexpr float kStopPullBack = 0.5f;
    static constexpr float kBaseLength = 3.8f;
    /// How near the nail's tail a collider counts as around it, world units.
    static constexpr float kTailTouch = 0.001f;
    /// Newtons, while the nail flies; the joints become unbreakable when it stops.
    static constexpr float kFlyingBreakForce = 2000000;
    /// Name of the bone whose collider scores a headshot.
    static constexpr const char* kHeadBone = "mixamorig:Head";

    /// Starts the flight from `newPos` facing `newRot` (world). Does nothing if already flying.
    void ActivateBullet(const glm::vec3& newPos, const glm::quat& newRot);

    /// Whether the nail takes collider `c` into account (runs actionable callbacks as it looks).
    bool canSkewer(platform::Collider& c);
    /// Handles one object in reach: true when the nail flies on, false when it stopped or bounced.
    bool doSkewer(platform::Collider& c);
    /// The nail meets what stops it: it halts askew and its joints become unbreakable.
    void BulletHit();

    static void RegisterFields(platform::Fields<NailController>& f);

    /// The set-up from the upgrades, once, when the nail is first activated.
    void Awake() override;
    void Update() override;

private:
    void FlightStep();
    void AddAroundTail(const glm::vec3& tail, const glm::vec3& fwd);
    static bool Listed(const std::vector<platform::Ref<platform::Collider>>& list, const platform::Collider& c);
    float StepTime() const;
    float Thickness(const platform::Collider& c, const glm::vec3& entry) const;
    void Stop(platform::Collider* stopper);
    void FollowMovable(platform::Collider& stopper);
    bool HitsCharacter(platform::GameObject& part);
    bool HitsEnemy(platform::GameObject& character, platform::GameObject& part);
    bool HitsHostage(platform::GameObject& character, platform::GameObject& part);
    bool PassSleeper(platform::GameObject& character);
    void Bounce(platform::GameObject& character);
    void Attach(platform::GameObject& obj, bool asCharacter);
    bool Holds(const platform::GameObject& obj) const;
    void SpawnEffect(const platform::Ref<platform::GameObject>& fx);

    std::vector<platform::RaycastHit> forwardHits_;
    std::vector<platform::RaycastHit> backHits_;
    /// Every solid collider this nail has taken into account on its way.
    std::vector<platform::Ref<platform::Collider>> met_;
    /// The ones of them it flew on through.
    std::vector<platform::Ref<platform::Collider>> passed_;
};
