#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "level/StopMembers.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

namespace platform {
class Animator;
class Collider;
class Renderer;
class Timeline;
}  // namespace platform
class MafiaAccessory;
class NavigationNode;

/// A mafia enemy: sleeps until its stop wakes it, then walks its own node chain and straight at
/// the player; within 4.2 units of the player the level is lost. Dies once, from any hit, into a
/// ragdoll that follows the "Level" clock, greys out and drops its accessories.
/// Speeds are per 1/60 s and scaled by the timeline's frame time × 60.
class EnemyController : public StopEnemy {
public:
    /// Scaled frame time of the enemy; switched to the "Level" clock at death.
    platform::Ref<platform::Timeline> timeComp;
    /// Has the bool "move" (walking on or off).
    platform::Ref<platform::Animator> animComp;
    /// The living character's collider; disabled at death.
    platform::Ref<platform::Collider> colliderComp;
    /// The ragdoll parts, tagged "Character Body Part".
    std::vector<platform::Ref<platform::GameObject>> characterBodyParts;
    /// Greyed out at death.
    std::vector<platform::Ref<platform::Renderer>> rendererCompList;
    /// Hidden at death.
    std::vector<platform::Ref<platform::GameObject>> deactivateOnDeath;
    /// Top walking speed, hundredths of a unit per 1/60 s.
    float moveSpeed = 10;
    /// True from waking until death.
    bool active = false;
    /// True once killed. An enemy that has not woken yet is neither active nor dead.
    bool dead = false;
    /// The player to walk to (a behaviour of the player's object); set when woken.
    platform::Ref<platform::Behaviour> playerTarget;
    /// Death effects, spawned 6.5 units above the enemy.
    platform::Ref<platform::GameObject> dieFx;
    platform::Ref<platform::GameObject> headshotFx;
    /// Dropped 0.1 s after death; may be empty.
    platform::Ref<MafiaAccessory> Glasses;
    platform::Ref<MafiaAccessory> Weapon;
    /// First node of the enemy's own walking chain; may be empty.
    platform::Ref<NavigationNode> currentPath;
    /// The node walked to now.
    platform::Ref<NavigationNode> currentNode;
    /// Current speed, units per 1/60 s. A nail bouncing off armour sets it to -0.02.
    float walkSpeed = 0;
    /// Change of `walkSpeed` per 1/60 s.
    float accelerate = 0.01f;
    /// Units per 1/60 s, from `moveSpeed` at set-up.
    float maxSpeed = 0.1f;
    /// Whether the killing hit was a headshot.
    bool headshot = false;
    /// Direction of the killing hit.
    glm::vec3 nailForce{0};

    /// Distance to the player at which the enemy ends the level (inclusive).
    static constexpr float kReachPlayer = 4.2f;
    /// Height above the enemy's origin of its death effect.
    static constexpr float kFxHeight = 6.5f;
    /// Seconds between death and the accessory drop.
    static constexpr float kAccessoryDelay = 0.1f;
    /// A frame of more steps of 1/60 s than this (a clock far faster than the engine) ends in one long step.
    static constexpr int kMaxStepsPerFrame = 240;
    /// A frame that is a step long give or take float rounding runs as one step.
    static constexpr float kStepSlack = 1.001f;

    /// Wakes the enemy: it walks its chain, then at `newPlayerTarget`.
    void InitEnemy(platform::Ref<platform::Behaviour> newPlayerTarget) override;
    bool IsCharacterAlive() const override { return active; }

    /// A hit without a direction (hazards).
    void CharacterHit();
    /// A body hit along `force`.
    void CharacterHit(const glm::vec3& force);
    /// A hit along `force`; nails call it with true for headshots.
    void CharacterHit(const glm::vec3& force, bool isHeadshot);

    static void RegisterFields(platform::Fields<EnemyController>& f);

    void Awake() override;
    void Update() override;

private:
    void _CharacterHit();
    void UpdateBodyParts(bool active);
    void DoAccessories();
    void DropAccessory(MafiaAccessory& accessory, const glm::vec3& velocity, float spin);
    float FrameFactor() const;
    void WalkPath(float k);
    void ApproachPlayer(float k);
    void TurnToward(const glm::vec3& target, float k);
    void SetMove(bool move);
};
