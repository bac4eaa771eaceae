/*
 * Carries the player along a chain of navigation nodes and turns taps into shots. While the level
 * runs, each Update moves first, in steps of 1/60 s, then gives the camera its look-ahead, then
 * handles a tap. A step picks a speed and covers it; reaching a node runs that node's action,
 * which either holds the player there or hands currentNode on to the next one. Facings come from
 * the same chain and from the start pose, so Start has to store that pose before any movement.
 */
#include "player/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "game/GameEvents.h"
#include "game/GameFlow.h"
#include "level/BackgroundContainer.h"
#include "level/NavigationNode.h"
#include "level/ThemeSwitcher.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Methods.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/sdk/Vibration.h"
#include "player/CameraController.h"
#include "services/SoundPlayer.h"
#include "tween/Tween.h"
#include "weapons/AimRay.h"
#include "weapons/GunController.h"
#include "weapons/NailController.h"
#include "weapons/WeaponManager.h"

platform::Ref<PlayerController> PlayerController::instance;
// RegisterPlayerController puts this same value back on a process reset, so the two have to change
// together.
float PlayerController::maxSpeed = 0.4f;

void PlayerController::RegisterFields(platform::Fields<PlayerController>& f) {
    f.Add("walkSpeed", &PlayerController::walkSpeed);
    f.Add("accelerate", &PlayerController::accelerate);
    f.Add("brakeSpeed", &PlayerController::brakeSpeed);
    f.Add("timeComp", &PlayerController::timeComp);
    f.Add("camComp", &PlayerController::camComp);
    f.Add("backgroundContainer", &PlayerController::backgroundContainer);
    f.Add("bullet", &PlayerController::bullet);
    f.Add("inputOffset", &PlayerController::inputOffset);
    f.Add("instantFire", &PlayerController::instantFire);
    f.Add("playerCam", &PlayerController::playerCam);
    f.Add("gunDeath", &PlayerController::gunDeath);
}

void PlayerController::RegisterMethods(platform::Methods<PlayerController>& m) {
    m.Add("PlayerStartGame", &PlayerController::PlayerStartGame);
    m.Add("Die", &PlayerController::Die);
}

namespace {

// Lands on the target instead of passing it: 0.39 toward 0.4 by at most 0.02 gives exactly 0.4.
// MoveStep relies on this to see a speed of 0 at the end of braking.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 PositionOf(const NavigationNode& node) { return node.transform().position(); }

// Null when there is no weapon manager or it has no controller; Shoot and Die both check for that.
GunController* HeldGun() {
    WeaponManager* weapons = WeaponManager::instance.get();
    return weapons ? weapons->controller.get() : nullptr;
}

}  // namespace

void PlayerController::Start() {
    if (BackgroundContainer* background = backgroundContainer.get(); background && !background->colors.empty())
        if (platform::Camera* cam = platform::Camera::main())
            cam->backgroundColor = background->ForTheme(ThemeSwitcher::Theme);
    if (brakeSpeed <= 0)
        platform::Log::Warning("PlayerController on \"" + gameObject().name +
                               "\": brakeSpeed must be above 0; the player cannot brake onto its stops");
    instance = this;
    // The pose must be stored before MeasurePath, which measures from startPosition.
    startPosition = transform().position();
    startRotation = transform().rotation();
    MeasurePath();
}

void PlayerController::OnDestroy() {
    // Clears the reference only while it still points here, so destroying an old player leaves
    // alone a newer one whose Start has already taken over.
    if (instance.get() == this) instance.reset();
}

void PlayerController::MeasurePath() {
    PathSize = 0;
    glm::vec3 point = startPosition;
    // Bad content could link the chain back on itself; count each node once so that this ends.
    std::unordered_set<uint64_t> seen;
    // A start 2 units from the first node, with a second node 3 units further on, gives a PathSize
    // of 5.
    for (NavigationNode* node = currentPath.get(); node && seen.insert(node->id().key()).second;
         node = node->Next.get()) {
        PathSize += glm::distance(point, PositionOf(*node));
        point = PositionOf(*node);
    }
}

void PlayerController::PlayerStartGame() {
    if (!currentPath) {
        platform::Log::Debug("PATH NOT DEFINED, LOOKING FOR ONE");
        // Takes the first tagged object without a parent as the head of the path. If none is
        // found, currentPath stays null and Update does not move the player.
        for (platform::GameObject* path : platform::GameObject::FindGameObjectsWithTag("Path")) {
            if (path->transform().parent()) continue;
            currentPath = path->GetComponent<NavigationNode>();
            break;
        }
        // Start measures a path that was set beforehand; one found only now still has to be
        // measured.
        MeasurePath();
    }
    currentNode = currentPath;
}

// Adds up the coming braking steps in MoveStep's own order: the speed drops first, then the
// distance is covered. From 0.4 with a brake of 0.04 that is 0.36 + 0.32 + ... + 0.04 = 1.8 units.
float PlayerController::BrakingDistance() const {
    float v = walkSpeed;
    // Without a positive brake the sum below would never end; Start reports such content.
    if (v <= 0 || brakeSpeed <= 0) return 0;
    float sum = 0;
    do {
        v -= brakeSpeed;
        sum += v;
    } while (v > 0);
    return sum;
}

float PlayerController::FrameTime() const {
    if (platform::Timeline* time = timeComp.get()) return time->deltaTime();
    return platform::Time::deltaTime();
}

void PlayerController::Update() {
    if (!GameFlow::LevelRunning()) return;
    // Moving comes first so that the look-ahead uses this frame's position and speed.
    if (currentNode) Move(FrameTime() * 60);
    LookAhead();
    // Reaching the exit ends the level within this very frame; a tap then must not fire.
    if (GameFlow::LevelRunning()) HandleTap();
}

void PlayerController::LookAhead() {
    CameraController* cam = camComp.get();
    if (!cam || cam->lookAheadDistance <= 0) return;
    // At full speed the camera looks the whole way ahead; braking into a stop it comes back to the
    // rig's facing, which the stop's focus then takes over from.
    const float weight = maxSpeed > 0 ? walkSpeed / maxSpeed : 0;
    cam->SetLookAhead(PointAhead(cam->lookAheadDistance), weight);
}

// Uses up the distance segment by segment. Asked for 5 with the node 3 units away, it ends 2 units
// into the next segment, or 2 units straight past the node if that is a stop. With no node to head
// for, it follows the player's own forward direction.
glm::vec3 PlayerController::PointAhead(float distance) const {
    glm::vec3 from = transform().position();
    glm::vec3 along = transform().forward();
    std::unordered_set<uint64_t> seen;
    for (const NavigationNode* node = currentNode.get(); node && seen.insert(node->id().key()).second;
         node = node->Next.get()) {
        const glm::vec3 to = PositionOf(*node);
        const float length = glm::distance(from, to);
        // LookAhead passes only distances above 0, and what is left stays above 0 here, so length
        // cannot be 0 in this division.
        if (length >= distance) return from + (to - from) * (distance / length);
        if (length > 0) along = (to - from) / length;
        distance -= length;
        from = to;
        if (node->IsStop()) break;
    }
    return from + along * distance;
}

void PlayerController::Move(float k) {
    // The rules below are written for steps of 1/60 s. A longer frame runs them once per step
    // (the last one shorter), so that a phone at 15 fps brakes, arrives and passes nodes just as
    // one at 60 does, instead of overshooting the arrival test of one step with four steps' travel.
    float left = k;
    for (int step = 0; step < kMaxStepsPerFrame; ++step) {
        // A k of 2.5 runs as 1, 1 and 0.5. The slack keeps 1.0005 as one step instead of a whole
        // step and a sliver, and the last permitted step takes all that is left, so no time is
        // lost.
        const float part = left < kStepSlack || step + 1 == kMaxStepsPerFrame ? left : 1.0f;
        left -= part;
        // The share is the step's part of the frame: 0.4, 0.4 and 0.2 for a k of 2.5. When the
        // player's timeline stands still, k is 0 and one step of no length runs with a share of 1,
        // so a wait at a stop goes on in game time.
        MoveStep(part, k > 0 ? part / k : 1.0f);
        // A node's action may have ended the path or the level; the frame's remaining steps must
        // not run then.
        if (left <= 0 || !currentNode || !GameFlow::LevelRunning()) return;
    }
}

void PlayerController::MoveStep(float k, float share) {
    NavigationNode* node = currentNode.get();
    if (!node) return;
    stepShare_ = share;
    const bool stopping = node->IsStop();
    const float brakingDistance = stopping ? BrakingDistance() : 0;
    float dist = glm::distance(transform().position(), PositionOf(*node));
    // Braking begins once the stop is no farther than the distance needed to halt, within 1.8
    // units at full speed with the default brake. Standing on the stop, both distances are 0, so
    // the speed stays 0 and the node's action is run again in each step.
    const bool braking = stopping && dist <= brakingDistance;
    walkSpeed = braking ? MoveTowards(walkSpeed, 0, k * brakeSpeed) : MoveTowards(walkSpeed, maxSpeed, k * accelerate);
    if (walkSpeed <= 0) {
        // If the action moved on, currentNode is already the next node, and progress 0 gives the
        // facing of the stop just finished. Otherwise 1 turns the player fully to the current
        // node's facing.
        Face(NodeAction() ? 0 : 1);
        return;
    }
    Ride(k, dist, braking);
}

void PlayerController::Ride(float k, float dist, bool braking) {
    // What this step covers, and never more than the distance left to a node: arrival holds at
    // any step length, and what is left over after a passed node carries on toward the next.
    float travel = k * walkSpeed;
    // A node that links back to itself, or a loop of nodes at one spot, would be passed forever
    // without covering any distance: one pass over each node per step, and the step ends.
    std::unordered_set<uint64_t> passed;
    while (NavigationNode* node = currentNode.get()) {
        const glm::vec3 target = PositionOf(*node);
        // While braking, a gap smaller than brakeSpeed counts as arrival. Otherwise rounding or a
        // shorter last step could bring the speed to 0 just short of the node.
        if (dist > travel && !(braking && dist < brakeSpeed)) {
            Advance(travel, dist, *node);
            return;
        }
        transform().SetPosition(target);
        PathProgress += dist;
        passed.insert(node->id().key());
        // False means that the player waits here or has reached the exit; either way the leftover
        // travel is dropped.
        if (!NodeAction()) {
            Face(1);
            return;
        }
        if (!currentNode) return;
        Face(0);
        // With a travel of 0.4 and the node 0.1 away, 0.3 carries on toward the next node.
        travel -= dist;
        dist = glm::distance(transform().position(), PositionOf(*currentNode));
        if (travel <= 0 || passed.count(currentNode->id().key())) return;
    }
}

// Ride calls this only when dist is greater than the travel, so the target is away from the
// current position and normalize has a direction to work on. dist is the distance before the step:
// 3 units left of a 10-unit segment give a facing progress of 0.7.
void PlayerController::Advance(float step, float dist, const NavigationNode& node) {
    const glm::vec3 here = transform().position();
    const glm::vec3 target = PositionOf(node);
    PathProgress += step;
    transform().SetPosition(here + glm::normalize(target - here) * step);
    const float segment = glm::distance(PointBefore(node), target);
    // A node on top of the point before it has no segment to blend over: face it fully.
    Face(segment > 0 ? std::clamp(1 - dist / segment, 0.0f, 1.0f) : 1.0f);
}

void PlayerController::MoveOn() {
    NavigationNode* node = currentNode.get();
    currentNode = node ? node->Next : platform::Ref<NavigationNode>();
}

// At a stop this runs again in every step of the wait, so whatever a stop does here has to bear
// repetition.
bool PlayerController::NodeAction() {
    NavigationNode* node = currentNode.get();
    if (!node) return false;
    switch (node->NodeType) {
        case Activities::Exit:
            events::Publish(events::ExitReached{});
            // Exit returns false although it moves on, which keeps Ride from spending leftover
            // travel beyond it.
            MoveOn();
            return false;
        case Activities::Shoot:
            // The focus is set before WaitAtStop so that the clearing there has the last word in
            // the step that moves on. Repeating the choice each step turns the camera to another
            // enemy once the nearest is down.
            if (node->focusOnEnemies && !dead) FocusNearestEnemy(*node);
            return WaitAtStop(*node, true);
        case Activities::Save: return WaitAtStop(*node, false);
        default:
            node->ActivateNode(this);
            MoveOn();
            return true;
    }
}

bool PlayerController::WaitAtStop(NavigationNode& node, bool clearFocus) {
    // Until the node is activated and its status check passes, ActivateNode is called in each step
    // and NodeTime stands still.
    if (!node.activated || !node.CheckStatus()) {
        node.ActivateNode(this);
        return false;
    }
    // A frame run as several steps counts its game time once, spread over its steps.
    node.NodeTime += platform::Time::deltaTime() * stepShare_;
    if (node.NodeTime < 1) return false;
    if (clearFocus)
        if (CameraController* cam = camComp.get()) cam->SetFocusTarget(nullptr);
    MoveOn();
    return true;
}

void PlayerController::FocusNearestEnemy(NavigationNode& node) {
    const glm::vec3 here = transform().position();
    platform::GameObject* nearest = nullptr;
    float best = 0;
    for (const auto& ref : node.Enemies) {
        StopEnemy* enemy = ref.get();
        if (!enemy || !enemy->IsCharacterAlive()) continue;
        const glm::vec3 d = enemy->transform().position() - here;
        // Squared distances give the same order without a root. On a tie the enemy earlier in the
        // list is kept.
        const float d2 = glm::dot(d, d);
        if (nearest && d2 >= best) continue;
        nearest = &enemy->gameObject();
        best = d2;
    }
    // With nobody left alive, the focus stays as it was until WaitAtStop clears it.
    if (!nearest) return;
    if (CameraController* cam = camComp.get()) cam->SetFocusTarget(nearest);
}

glm::vec3 PlayerController::PointBefore(const NavigationNode& node) const {
    if (const NavigationNode* previous = node.Previous.get()) return PositionOf(*previous);
    return startPosition;
}

glm::quat PlayerController::FacingOf(const NavigationNode* node) const {
    if (!node) return startRotation;
    if (node->alignRotation) return node->transform().rotation();
    const glm::vec3 along = PositionOf(*node) - PointBefore(*node);
    // Two points at one spot give no direction to look along, so the current rotation is kept.
    if (along == glm::vec3(0)) return transform().rotation();
    return platform::LookRotation(along);
}

// Blends from the previous node's facing at 0 to the current node's at 1. For the first node there
// is no previous one, and the blend starts from startRotation.
void PlayerController::Face(float progress) {
    const NavigationNode* node = currentNode.get();
    if (!node) return;
    const glm::quat from = FacingOf(node->Previous.get());
    const glm::quat to = FacingOf(node);
    transform().SetRotation(platform::Nlerp(from, to, progress));
}

void PlayerController::HandleTap() {
    if (!platform::Input::GetMouseButtonDown(0)) return;
    // Published for each tap handled, before Shoot checks the gun, so listeners such as FirstHint
    // hear taps that fire nothing as well.
    events::Publish(events::ShotFired{});
    Shoot(platform::Input::mousePosition(), instantFire);
}

void PlayerController::Shoot(glm::vec2 screen, bool force) {
    platform::Camera* cam = platform::Camera::main();
    GunController* gun = HeldGun();
    if (!cam || !gun) return;
    const platform::Ray ray = cam->ScreenPointToRay(screen + glm::vec2(inputOffset));
    // Aiming comes before the readiness test, so the gun turns toward a tap even when it cannot
    // fire yet.
    AimGun(*gun, ray);
    if (!gun->canShoot && !force) return;
    FireFrom(*gun);
    platform::Vibration::Pop();
    if (CameraController* shake = CameraController::instance.get()) shake->UpdateScreenShake(kShotShakeSeconds);
    if (SoundPlayer* sounds = SoundPlayer::instance.get())
        sounds->play("nailgun", platform::Random::Range(0.9f, 1.1f), 1);
}

void PlayerController::AimGun(GunController& gun, const platform::Ray& ray) {
    platform::RaycastHit hit;
    platform::Transform& aim = gun.transform();
    // The ray comes from the camera, not from the gun. A hit is therefore aimed at from the gun's
    // own position, while without a hit the gun points parallel to the ray.
    const glm::vec3 direction =
        RaycastSolid(ray.origin, ray.direction, kShotRange, hit) ? hit.point - aim.position() : ray.direction;
    if (direction == glm::vec3(0)) return;
    aim.SetRotation(platform::LookRotation(direction));
}

void PlayerController::FireFrom(GunController& gun) {
    const platform::Transform& muzzle = gun.muzzle ? *gun.muzzle : gun.transform();
    // The pose is read before gun.Shoot(), so the nail starts where the gun was aimed, whatever
    // that call does to the muzzle.
    const glm::vec3 position = muzzle.position();
    const glm::quat rotation = muzzle.rotation();
    gun.Shoot();
    platform::GameObject* original = bullet.get();
    if (!original) return;
    platform::GameObject* nail = platform::Instantiate(*original, position, rotation);
    // Switching the copy on here lets the template itself stay inactive.
    nail->SetActive(true);
    if (NailController* controller = nail->GetComponent<NailController>())
        controller->ActivateBullet(position, rotation);
}

void PlayerController::Die() {
    if (dead) return;
    // Set before anything else so that a repeated call does nothing. NodeAction reads it too, and
    // stops choosing enemies to focus on.
    dead = true;
    if (platform::GameObject* cam = playerCam.get()) SinkCamera(*cam);
    if (GunController* gun = HeldGun()) gun->Die();
    if (CameraController* focus = camComp.get()) focus->active = false;
}

// Two tweens run side by side, one for height and one for pitch. Each reads the pose back and
// changes only its own part, so neither undoes the other. They hold a Ref because the camera may
// be destroyed before they end.
void PlayerController::SinkCamera(platform::GameObject& cam) {
    const platform::Ref<platform::GameObject> ref(&cam);
    Kestrove::Tween::New()
        ->SetEase(Kestrove::Ease::InCubic)
        .SetTime(kDeathSinkSeconds)
        .SetStart(cam.transform().position().y)
        .SetEnd(kDeathCameraHeight)
        .SetOnUpdate([ref](float y, float) {
            platform::GameObject* o = ref.get();
            if (!o) return;
            glm::vec3 p = o->transform().position();
            p.y = y;
            o->transform().SetPosition(p);
        });
    // Read back, a pitch is 0 to 360 degrees: a camera looking up (say 340) would otherwise tip
    // over the top to -50. As a signed angle it takes the short way.
    float startPitch = cam.transform().eulerAngles().x;
    // 340 becomes -20, and the tween then runs from -20 to -50.
    if (startPitch > 180) startPitch -= 360;
    Kestrove::Tween::New()
        ->SetEase(Kestrove::Ease::InOutCubic)
        .SetTime(kDeathTipSeconds)
        .SetStart(startPitch)
        .SetEnd(kDeathCameraPitch)
        .SetOnUpdate([ref](float pitch, float) {
            platform::GameObject* o = ref.get();
            if (!o) return;
            const glm::vec3 e = o->transform().eulerAngles();
            o->transform().SetEulerAngles({pitch, e.y, e.z});
        });
}

void RegisterPlayerController() {
    platform::TypeRegistry::Get().Register<PlayerController>("PlayerController");
    platform::TypeRegistry::Get().Register<CameraController>("CameraController");
    // The reset hook is added once, however often this is called. It restores maxSpeed as well,
    // since a static keeps a changed value after its player is gone.
    static bool resetRegistered = false;
    if (resetRegistered) return;
    resetRegistered = true;
    platform::OnProcessReset([] {
        PlayerController::instance.reset();
        PlayerController::maxSpeed = 0.4f;
        CameraController::instance.reset();
    });
}
