#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/render/Ray.h"
#include "platform/time/Timeline.h"

class NavigationNode;
class CameraController;
class BackgroundContainer;
class GunController;

/// The player's character on rails: rides the level's chain of nodes, brakes onto stops, performs
/// each node's action, aims and fires the held gun at taps, and dies when an enemy reaches it.
/// Speeds are in distance units per 1/60 s; each frame scales them by the timeline's frame time x 60.
class PlayerController : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<PlayerController>& f);
    static void RegisterMethods(platform::Methods<PlayerController>& m);

    /// The player of the current level; set when it first starts. Null once it is destroyed.
    static platform::Ref<PlayerController> instance;
    /// Top speed per 1/60 s (24 units per second).
    static float maxSpeed;

    // Movement
    float walkSpeed = 0;
    /// Speed gained per 1/60 s while not braking.
    float accelerate = 0.02f;
    /// Speed lost per 1/60 s while braking.
    float brakeSpeed = 0.04f;
    /// The first node of the path; found when the level starts.
    platform::Ref<NavigationNode> currentPath;
    /// The node the player is heading for or standing at.
    platform::Ref<NavigationNode> currentNode;
    /// Start position to first node, then node to node.
    float PathSize = 0;
    /// Distance travelled along the path so far.
    float PathProgress = 0;
    /// The pose when the component first started; stands in for the node before the first.
    glm::vec3 startPosition{0};
    glm::quat startRotation{1, 0, 0, 0};
    /// The player's own time; its frame time drives movement.
    platform::Ref<platform::Timeline> timeComp;
    platform::Ref<CameraController> camComp;
    /// Background colour per theme; may be empty.
    platform::Ref<BackgroundContainer> backgroundContainer;
    bool dead = false;

    // Shooting
    /// The projectile template; carries a NailController.
    platform::Ref<platform::GameObject> bullet;
    /// Screen pixels added to the pointer position before aiming.
    glm::vec3 inputOffset{0};
    /// Every tap fires even while the gun cools down.
    bool instantFire = false;
    /// The camera object that sinks and tips up on death.
    platform::Ref<platform::GameObject> playerCam;
    /// Not used by the game.
    platform::Ref<platform::GameObject> gunDeath;

    /// How far a shot's ray reaches, in units.
    static constexpr float kShotRange = 100;
    /// Camera shake asked for by every shot, seconds.
    static constexpr float kShotShakeSeconds = 0.15f;
    /// On death the camera sinks to this world height over kDeathSinkSeconds...
    static constexpr float kDeathCameraHeight = 0.7f;
    static constexpr float kDeathSinkSeconds = 1.2f;
    /// ...and tips up to this pitch (degrees; negative looks up) over kDeathTipSeconds.
    static constexpr float kDeathCameraPitch = -50;
    static constexpr float kDeathTipSeconds = 0.7f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Puts the player on the first node of the level's path (found by tag "Path" when unset).
    void PlayerStartGame();
    /// Drops the gun, sinks the camera and tips it toward the sky. Idempotent.
    void Die();

    /// Sums the start position to the first node, then node to node, into PathSize.
    void MeasurePath();
    /// The distance covered when braking from `walkSpeed` to rest, step by step.
    float BrakingDistance() const;
    /// Aims the gun through the screen point `screen` (pixels, origin bottom-left) and fires when
    /// the gun is ready or `force` is set.
    void Shoot(glm::vec2 screen, bool force);
    /// The point `distance` units ahead along the path from where the player is: toward the node
    /// it heads for, then on from node to node. Past the next stop (or the path's end) it runs on
    /// straight, since the player halts there.
    glm::vec3 PointAhead(float distance) const;

    /// A frame of `k` steps of 1/60 s is moved as whole steps and one shorter last one; a frame
    /// longer than this many steps (a clock running far faster than the engine) ends in one long step.
    static constexpr int kMaxStepsPerFrame = 240;

private:
    /// A frame that is a step long give or take float rounding runs as one step.
    static constexpr float kStepSlack = 1.001f;
    /// The part of this frame's game time that the running step stands for.
    float stepShare_ = 1;

    void Move(float k);
    void MoveStep(float k, float share);
    /// Covers this step's speed: arrives at nodes (carrying what is left over on) or moves toward one.
    void Ride(float k, float dist, bool braking);
    void Advance(float step, float dist, const NavigationNode& node);
    /// A Shoot or Save stop: stands until done, then 1 s of game time more; true when it moved on.
    bool WaitAtStop(NavigationNode& node, bool clearFocus);
    void AimGun(GunController& gun, const platform::Ray& ray);
    void FireFrom(GunController& gun);
    void SinkCamera(platform::GameObject& cam);
    /// Runs the current node's action; true when currentNode moved on.
    bool NodeAction();
    void FocusNearestEnemy(NavigationNode& node);
    void Face(float progress);
    glm::quat FacingOf(const NavigationNode* node) const;
    glm::vec3 PointBefore(const NavigationNode& node) const;
    void MoveOn();
    void HandleTap();
    void LookAhead();
    float FrameTime() const;
};

/// Registers PlayerController and CameraController, and the reset of their instances. Idempotent.
void RegisterPlayerController();
