#pragma once
#include <memory>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/render/ParticleSystem.h"
#include "platform/time/Timeline.h"
#include "tween/Tween.h"

/// The gun on a weapon model in the player's hand: its fire cool-down, its muzzle, the feedback of a
/// shot (an animation trigger or a procedural recoil, plus a muzzle flash) and its fall when the
/// player dies. It never creates projectiles: the shooting code spawns the nail at `muzzle`.
class GunController : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<GunController>& f);
    static void RegisterMethods(platform::Methods<GunController>& m);

    /// Follows the player's timeline; its frame time runs the cool-down.
    platform::Ref<platform::TimelineChild> timeComp;
    /// When set, a shot fires its trigger "shoot" and the procedural recoil is not used.
    platform::Ref<platform::Animator> animComp;
    /// The dropped-gun collider; inactive while held, activated by Die().
    platform::Ref<platform::GameObject> colliderObject;
    /// The visible model the procedural recoil moves; may be empty.
    platform::Ref<platform::GameObject> gunObject;
    /// Rest local pose of `gunObject`, captured at set-up (only without `animComp`).
    glm::vec3 gunPosition{0};
    glm::quat gunRotation{1, 0, 0, 0};
    /// `gunRotation` turned 30 degrees about local x: the fully kicked pose.
    glm::quat gunFiredRotation{1, 0, 0, 0};
    /// The recoil stage running now; null at rest.
    std::shared_ptr<Kestrove::Tween> fireTween;
    /// The hand model, hidden when the gun falls.
    platform::Ref<platform::GameObject> hand;
    /// Spawn point and spawn rotation of projectiles.
    platform::Ref<platform::Transform> muzzle;
    /// The muzzle flash, played on every shot.
    platform::Ref<platform::ParticleSystem> psComp;
    /// A shot may be fired now.
    bool canShoot = true;
    /// The gun has fallen; it ignores every later shot.
    bool dead = false;
    /// Remaining cool-down, seconds.
    float timer = 0;
    /// Cool-down after a shot, seconds; lowered once at set-up by the fire-rate upgrade (never below 0.2).
    float shootResetTime = 0.3f;

    /// Degrees the model pitches up at the height of the kick.
    static constexpr float kKickDegrees = 30;
    /// How far back (local z) the kick throws the model.
    static constexpr float kKickDistance = 1.2f;

    platform::Ref<platform::Transform> GetGunMuzzle() const { return muzzle; }
    bool CanShoot() const { return canShoot; }
    /// Plays the shot feedback and starts the cool-down; nothing at all once the gun has fallen.
    void Shoot();
    /// Drops the gun: collider on, hand hidden, a rigid body thrown up and spun. Once only.
    void Die();

    /// Captures the rest pose and applies the fire-rate upgrade.
    void Awake() override;
    /// Runs the cool-down on the player's scaled time.
    void Update() override;
    void OnDestroy() override;

private:
    void StartRecoil();
    void Kick(glm::vec3 from);
    void ReturnStage();
    void BounceStage();
    void SettleStage();
    float FrameTime() const;
};

/// Registers GunController (for content). Idempotent.
void RegisterGunController();
