/*
 * Drives one enemy from waking to death. InitEnemy sets active and the first node; Update then
 * cuts the frame into steps, each of which goes to WalkPath while a node is left and to
 * ApproachPlayer otherwise. Both move the object directly and share walkSpeed. The CharacterHit
 * overloads store the hit in nailForce and headshot and end in _CharacterHit, which clears active,
 * so walking stops and further hits return early. The accessories follow through a delayed call
 * that reads nailForce again.
 */
#include "characters/EnemyController.h"

#include <algorithm>
#include <unordered_set>

#include "characters/CharacterRagdoll.h"
#include "characters/MafiaAccessory.h"
#include "game/GameEvents.h"
#include "game/GameFlow.h"
#include "level/NavigationNode.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/time/Timeline.h"

namespace {

// Stops at the target instead of passing it, from either side. An enemy knocked to -0.02 with
// accelerate 0.01 goes -0.01, 0, 0.01 in full steps, so it needs three before it moves forward
// again.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 RandomSpin(float range) {
    float x = platform::Random::Range(-range, range);
    float y = platform::Random::Range(-range, range);
    float z = platform::Random::Range(-range, range);
    return {x, y, z};
}

}  // namespace

void EnemyController::RegisterFields(platform::Fields<EnemyController>& f) {
    f.Add("timeComp", &EnemyController::timeComp);
    f.Add("animComp", &EnemyController::animComp);
    f.Add("colliderComp", &EnemyController::colliderComp);
    f.Add("characterBodyParts", &EnemyController::characterBodyParts);
    f.Add("rendererCompList", &EnemyController::rendererCompList);
    f.Add("deactivateOnDeath", &EnemyController::deactivateOnDeath);
    f.Add("moveSpeed", &EnemyController::moveSpeed);
    f.Add("dieFx", &EnemyController::dieFx);
    f.Add("headshotFx", &EnemyController::headshotFx);
    f.Add("Glasses", &EnemyController::Glasses);
    f.Add("Weapon", &EnemyController::Weapon);
    f.Add("currentPath", &EnemyController::currentPath);
    f.Add("accelerate", &EnemyController::accelerate);
}

// The default moveSpeed of 10 gives 0.1 units per step, which is 6 units a second.
void EnemyController::Awake() { maxSpeed = moveSpeed * 0.01f; }

// An empty currentPath leaves currentNode empty, so the enemy heads for the player from its first
// step.
void EnemyController::InitEnemy(platform::Ref<platform::Behaviour> newPlayerTarget) {
    playerTarget = newPlayerTarget;
    active = true;
    UpdateBodyParts(false);
    currentNode = currentPath;
}

// Length of the frame in steps of 1/60 s: 1/30 s gives 2. Without a timeline the engine's own
// frame time is used.
float EnemyController::FrameFactor() const {
    platform::Timeline* timeline = timeComp.get();
    return (timeline ? timeline->deltaTime() : platform::Time::deltaTime()) * 60;
}

void EnemyController::SetMove(bool move) {
    if (platform::Animator* animator = animComp.get()) animator->SetBool("move", move);
}

void EnemyController::Update() {
    if (!active) return;
    if (!GameFlow::LevelRunning()) {
        SetMove(false);
        return;
    }
    if (!playerTarget) return;
    // An enemy without a speed stands its ground; walking on the spot would look broken.
    SetMove(maxSpeed > 0);
    // Walking is written in steps of 1/60 s; a longer frame runs it once per step (the last one
    // shorter), so the enemy gets up to speed, turns and reaches the player alike at any frame rate.
    float left = FrameFactor();
    for (int step = 0; step < kMaxStepsPerFrame; ++step) {
        // A factor of 2.5 runs as 1, 1 and 0.5. The last permitted step takes whatever is left, so
        // no time is lost.
        const float k = left < kStepSlack || step + 1 == kMaxStepsPerFrame ? left : 1.0f;
        left -= k;
        if (currentNode) WalkPath(k);
        else ApproachPlayer(k);
        if (left <= 0 || !active || !GameFlow::LevelRunning()) return;
    }
}

void EnemyController::WalkPath(float k) {
    platform::Transform& self = transform();
    glm::vec3 to = currentNode->transform().position() - self.position();
    float dist = glm::length(to);
    walkSpeed = MoveTowards(walkSpeed, maxSpeed, k * accelerate);
    // A recoiling enemy waits here on the spot until its speed is positive again.
    if (walkSpeed <= 0) return;
    // What this step covers, never more than the distance left to a node; what is left of a step
    // that passes a node carries on toward the next one. Each node is passed once a step, so a
    // chain that loops back on itself at one spot cannot hold the frame.
    float travel = k * walkSpeed;
    std::unordered_set<uint64_t> passed;
    while (currentNode) {
        // With 0.1 to travel and nodes 0.04 and then 0.05 apart, both are passed and 0.01 goes
        // toward the third. The strict comparison also keeps dist above zero in the division.
        if (dist > travel) {
            self.SetPosition(self.position() + travel * (to / dist));
            TurnToward(currentNode->transform().position(), k);
            return;
        }
        passed.insert(currentNode->id().key());
        self.SetPosition(currentNode->transform().position());
        currentNode = currentNode->Next;
        travel -= dist;
        // After the last node the rest of the travel is dropped; ApproachPlayer takes over with
        // the next step.
        if (!currentNode || travel <= 0 || passed.count(currentNode->id().key())) return;
        to = currentNode->transform().position() - self.position();
        dist = glm::length(to);
    }
}

void EnemyController::ApproachPlayer(float k) {
    const GameFlow* flow = GameFlow::Current();
    if (!flow || flow->IsGameOver()) return;
    walkSpeed = MoveTowards(walkSpeed, maxSpeed, k * accelerate);
    platform::Transform& self = transform();
    glm::vec3 target = playerTarget->transform().position();
    glm::vec3 to = target - self.position();
    float dist = glm::length(to);
    // Unlike WalkPath there is no early return for a negative walkSpeed, so a recoiling enemy is
    // moved backward, away from the player.
    if (dist > kReachPlayer) {
        self.SetPosition(self.position() + (k * walkSpeed) * (to / dist));
        TurnToward(target, k);
        return;
    }
    platform::Log::Error("Game over - show fail screen");
    events::Publish(events::PlayerCaught{});
}

// Turns about a tenth of the way per full step. Height is dropped so the enemy stays upright, and
// a target straight above or below gives no direction to turn to.
void EnemyController::TurnToward(const glm::vec3& target, float k) {
    platform::Transform& self = transform();
    glm::vec3 dir = target - self.position();
    dir.y = 0;
    if (glm::length(dir) <= 0) return;
    float t = std::clamp(0.1f * k, 0.0f, 1.0f);
    self.SetRotation(platform::Nlerp(self.rotation(), platform::LookRotation(dir, platform::kUp), t));
}

void EnemyController::CharacterHit() {
    nailForce = glm::vec3(0);
    _CharacterHit();
}

void EnemyController::CharacterHit(const glm::vec3& force) {
    nailForce = force;
    _CharacterHit();
}

void EnemyController::CharacterHit(const glm::vec3& force, bool isHeadshot) {
    nailForce = force;
    headshot = isHeadshot;
    _CharacterHit();
}

void EnemyController::_CharacterHit() {
    if (!active) return;
    const glm::vec3 at = transform().position() + kFxHeight * transform().up();
    events::Publish(events::EnemyKilled{headshot, at});
    const platform::Ref<platform::GameObject>& fx = headshot ? headshotFx : dieFx;
    if (platform::GameObject* templ = fx.get())
        platform::Instantiate(*templ, at, glm::quat(1, 0, 0, 0))->SetActive(true);
    if (headshot) events::Publish(events::Headshot{});
    // Cleared before CharacterDown goes out, so IsCharacterAlive already answers false to its
    // listeners.
    active = false;
    dead = true;
    events::Publish(events::CharacterDown{});
    CharacterRagdoll::GoLimp(timeComp, animComp, colliderComp, characterBodyParts);
    for (const auto& renderer : rendererCompList) CharacterRagdoll::GreyOut(renderer);
    for (const auto& object : deactivateOnDeath)
        if (platform::GameObject* o = object.get()) o->SetActive(false);
    Invoke("DoAccessories", kAccessoryDelay, [this] { DoAccessories(); });
}

void EnemyController::UpdateBodyParts(bool ragdoll) { CharacterRagdoll::UpdateBodyParts(characterBodyParts, ragdoll); }

// Multiplied out, the glasses get 6 times nailForce plus 3 upward, the weapon 3 times nailForce
// plus 6 upward.
void EnemyController::DoAccessories() {
    if (MafiaAccessory* glasses = Glasses.get())
        DropAccessory(*glasses, 50.0f * (0.12f * nailForce + 0.06f * platform::kUp), 4);
    if (MafiaAccessory* weapon = Weapon.get())
        DropAccessory(*weapon, 50.0f * (0.06f * nailForce + 0.12f * platform::kUp), 6);
}

void EnemyController::DropAccessory(MafiaAccessory& accessory, const glm::vec3& velocity, float spin) {
    // Must come first: it creates the rigid body fetched below. Without a body the accessory still
    // greys and shrinks.
    accessory.EnablePhysics();
    accessory.GreyOut();
    accessory.ScaleDown();
    platform::Rigidbody* body = accessory.thisRigidbody.get();
    if (!body) return;
    body->AddForce(velocity, platform::ForceMode::VelocityChange);
    body->AddTorque(RandomSpin(spin), platform::ForceMode::VelocityChange);
}
