#include "devtools/Autoplay.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <set>

#include "characters/CharacterParent.h"
#include "characters/EnemyController.h"
#include "characters/HostageController.h"
#include "effects/ExplosiveBarrel.h"
#include "effects/Hazard.h"
#include "flow/GameController.h"
#include "game/GameData.h"
#include "game/GameFlow.h"
#include "game/SaveLocation.h"
#include "level/NavigationNode.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "player/PlayerController.h"
#include "services/DNZQManager.h"
#include "weapons/AimRay.h"
#include "weapons/GunController.h"
#include "weapons/NailController.h"
#include "weapons/WeaponManager.h"

namespace devtools {
namespace {

using platform::GameObject;

constexpr const char* kHeadBone = "mixamorig:Head";
constexpr const char* kSdkOverlay = "Publisher SDK";
constexpr const char* kUi = "GameController/";
/// Seconds between two shots: a little over the quickest gun's cool-down, so no tap is wasted on it.
constexpr float kShotGap = 1.0f / 3;
/// Seconds to let a screen react to a tap on one of its controls before looking again.
constexpr float kSettleTime = 1.0f / 3;
/// A lead shorter than this (units) is within a head's width: the bot aims at the body as it is.
constexpr float kLeadWorthAiming = 0.25f;
/// Seconds the bot waits for an offer it wants to take to become tappable.
constexpr float kOfferPatience = 3;
std::optional<int> ParseShown(std::string_view s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < 1) return std::nullopt;
    return v;
}

GameObject* Shown(const std::string& path) { return GameObject::FindByPath(path); }

GameObject* FindDescendant(GameObject& root, const std::string& name) {
    for (platform::Transform* child : root.transform().children()) {
        GameObject& go = child->gameObject();
        if (go.name == name) return &go;
        if (GameObject* found = FindDescendant(go, name)) return found;
    }
    return nullptr;
}

// A finger goes for a control once it has faded in and reacts; one still fading in takes no tap.
bool Tappable(const GameObject& control) {
    const auto* selectable = control.GetComponent<platform::Selectable>();
    if (selectable && !selectable->IsInteractable()) return false;
    const platform::GroupState group = platform::GroupState::Of(control);
    return group.interactable && group.blocksRaycasts && group.alpha >= 0.9f;
}

bool OnScreen(const glm::vec3& screen) {
    return screen.z > 0 && screen.x >= 0 && screen.y >= 0 && screen.x < platform::Screen::width() &&
           screen.y < platform::Screen::height();
}

/// The character (root with an enemy or hostage controller) a collider belongs to, if any.
GameObject* CharacterOf(GameObject& hit) {
    if (auto* part = hit.GetComponent<CharacterParent>(); part && part->parent) return part->parent.get();
    for (platform::Transform* t = &hit.transform(); t; t = t->parent()) {
        GameObject& go = t->gameObject();
        if (go.GetComponent<EnemyController>() || go.GetComponent<HostageController>()) return &go;
    }
    return nullptr;
}

// A dead hostage's collider is switched off for good; a sleeping or saved one keeps it.
bool HostageAlive(const HostageController& h) {
    if (h.active || h.celebrating) return true;
    const platform::Collider* c = h.colliderComp.get();
    return !c || c->enabled();
}

int HostageCount() { return static_cast<int>(GameObject::FindObjectsOfType<HostageController>(true).size()); }

std::vector<glm::vec3> LiveHostagePositions() {
    std::vector<glm::vec3> out;
    for (HostageController* h : GameObject::FindObjectsOfType<HostageController>(true))
        if (HostageAlive(*h)) out.push_back(h->transform().position());
    return out;
}

// A barrel blast reaches every body within its radius; one near a hostage must not go off.
bool BlastSpares(const glm::vec3& at, float blastRadius, const std::vector<glm::vec3>& hostages) {
    const float reach = blastRadius + 2;
    return std::none_of(hostages.begin(), hostages.end(),
                        [&](const glm::vec3& h) { return glm::distance(h, at) < reach; });
}

enum class Line { Clear, Blocked };

/// Walks the camera's ray through `target` nearest hit first, as far as a nail flies: it passes
/// through characters and props and stops in fixed scenery. A hostage anywhere on that flight, a
/// wall before the target, or a barrel whose blast would reach a hostage blocks the shot.
/// With neither a character nor an object to hit, the target is the place `pointDistance` along the ray.
Line CheckLine(const platform::Ray& ray, GameObject* targetCharacter, GameObject* targetObject,
               const std::vector<glm::vec3>& hostages, float pointDistance) {
    bool reached = false;
    const bool point = !targetCharacter && !targetObject;
    for (const platform::RaycastHit& hit :
         platform::Physics::RaycastAll(ray.origin, ray.direction, PlayerController::kShotRange)) {
        platform::Collider* collider = hit.collider.get();
        if (!collider || collider->isTrigger()) continue;
        if (point && hit.distance >= pointDistance - 0.5f) reached = true;
        GameObject& go = collider->gameObject();
        if (targetObject && (&go == targetObject || go.transform().IsChildOf(targetObject->transform()))) {
            reached = true;
            continue;
        }
        if (GameObject* who = CharacterOf(go)) {
            if (who->GetComponent<HostageController>()) return Line::Blocked;
            // Nails ignore the living character's own collider around it; only a body part on
            // the line is a hit.
            if (who == targetCharacter && go.CompareTag("Character Body Part")) reached = true;
            continue;  // the nail goes through an enemy and on
        }
        if (ExplosiveBarrel* barrel = go.GetComponentInParent<ExplosiveBarrel>()) {
            if (!BlastSpares(go.transform().position(), barrel->explosionRadius, hostages)) return Line::Blocked;
            continue;
        }
        if (!hit.rigidbody) return reached ? Line::Clear : Line::Blocked;  // fixed scenery stops a nail
    }
    return reached ? Line::Clear : Line::Blocked;
}

struct Shot {
    glm::vec2 screen{0};
};

const GunController* HeldGun() { return WeaponManager::instance ? WeaponManager::instance->controller.get() : nullptr; }

/// The nail's own flight for a tap along `ray`: the gun turns to what the ray hits first and
/// fires from its muzzle, beside the camera, so beyond the target the nail parts from the ray.
std::optional<platform::Ray> NailFlight(const platform::Ray& ray) {
    const GunController* gun = HeldGun();
    if (!gun) return std::nullopt;
    platform::RaycastHit hit;
    const glm::vec3 aimedAt = RaycastSolid(ray.origin, ray.direction, PlayerController::kShotRange, hit)
                                  ? hit.point
                                  : ray.origin + ray.direction * PlayerController::kShotRange;
    const glm::vec3 along = aimedAt - gun->transform().position();
    if (glm::length(along) <= 0) return std::nullopt;
    const glm::vec3 from = gun->muzzle ? gun->muzzle->position() : gun->transform().position();
    return platform::Ray{from, glm::normalize(along)};
}

std::optional<Shot> ShotAt(const platform::Camera& cam, const glm::vec3& point, GameObject* character,
                           GameObject* object, const std::vector<glm::vec3>& hostages) {
    const glm::vec3 screen = cam.WorldToScreenPoint(point);
    if (!OnScreen(screen)) return std::nullopt;
    const platform::Ray ray = cam.ScreenPointToRay({screen.x, screen.y});
    const float distance = glm::distance(ray.origin, point);
    if (distance > PlayerController::kShotRange) return std::nullopt;
    if (CheckLine(ray, character, object, hostages, distance) != Line::Clear) return std::nullopt;
    // What the camera sees clear, the nail must fly clear too: a hostage just behind the target
    // and off the camera's line can still be on the nail's.
    if (const auto flight = NailFlight(ray);
        flight && CheckLine(*flight, character, object, hostages, glm::distance(flight->origin, point)) != Line::Clear)
        return std::nullopt;
    return Shot{{screen.x, screen.y}};
}

/// The middle of a body part's collider: a bone's origin sits at one end of it (the head's at
/// the neck), where a tap grazes the edge or misses.
glm::vec3 AimPoint(const GameObject& part) {
    const platform::Collider* collider = part.GetComponent<platform::Collider>();
    return collider ? part.transform().TransformPoint(collider->shape().center) : part.transform().position();
}

// How far a body part's collider reaches out from its middle at the least, in world units.
float PartRadius(const GameObject& part) {
    const platform::Collider* collider = part.GetComponent<platform::Collider>();
    if (!collider) return 0;
    const platform::ColliderShape shape = collider->shape();
    const float local = shape.kind == platform::ColliderShape::Kind::Box
                            ? 0.5f * std::min({shape.size.x, shape.size.y, shape.size.z})
                            : shape.radius;
    const platform::Transform& t = part.transform();
    return glm::distance(t.TransformPoint(shape.center), t.TransformPoint(shape.center + glm::vec3(local, 0, 0)));
}

// How fast a nail flies, units a second, as the upgrades make it.
float NailSpeed() {
    const int64_t sum =
        std::clamp(int64_t{GameData::upgradePower} + GameData::upgradeFireRate, int64_t{0}, int64_t{50});
    return static_cast<float>(sum + 50);
}

/// Where a walking enemy is going, units a second over the ground (none for one standing): it
/// walks its own nodes, then at the player, a step of `walkSpeed` every 1/60 s. `reach` is how far
/// it goes on that way before it turns or stops.
glm::vec3 WalkVelocity(const EnemyController& enemy, float& reach) {
    if (!enemy.active || enemy.walkSpeed <= 0 || !enemy.playerTarget || !GameFlow::LevelRunning()) return glm::vec3(0);
    const NavigationNode* node = enemy.currentNode.get();
    const glm::vec3 from = enemy.transform().position();
    const glm::vec3 to = node ? node->transform().position() : enemy.playerTarget->transform().position();
    glm::vec3 along = to - from;
    along.y = 0;
    const float left = glm::length(along);
    // Close to the player it stops; at a node it turns, which the lead leaves out.
    reach = node ? left : left - EnemyController::kReachPlayer;
    if (reach <= 0) return glm::vec3(0);
    return along / left * (enemy.walkSpeed * 60);
}

/// How far a walking enemy moves before the nail of a tap made now gets to `point` on it. The tap
/// is read in the next frame, where the nail is made; from the frame after, each frame the nail
/// looks a frame's flight (and a margin) ahead, at the body as the physics step found it, which is
/// where it stood a frame before. The frame that counts is the one whose look first reaches the
/// part's near side, `near` before `point`: a nail whose look starts inside the part misses it.
/// Counted in whole frames, the lead holds at 10 fps as at 240.
glm::vec3 Lead(const EnemyController& enemy, const glm::vec3& point, float near, float frame) {
    float reach = 0;
    const glm::vec3 velocity = WalkVelocity(enemy, reach);
    if (velocity == glm::vec3(0)) return velocity;
    const GunController* gun = HeldGun();
    const glm::vec3 muzzle = !gun          ? platform::Camera::main()->transform().position()
                             : gun->muzzle ? gun->muzzle->position()
                                           : gun->transform().position();
    const float flightPerFrame = NailSpeed() * frame;
    glm::vec3 lead(0);
    for (int i = 0; i < 3; ++i) {
        const float ahead = glm::distance(muzzle, point + lead) - near - NailController::kReachMargin;
        const float frames = std::max(1.0f, std::ceil(ahead / flightPerFrame));
        lead = velocity * (frame * frames);
    }
    const float length = glm::length(lead);
    return length > reach ? lead * (reach / length) : lead;
}

/// The head first (a headshot), then the other body parts; a walking enemy where it will be when
/// the nail arrives.
std::optional<Shot> ShotAtEnemy(const platform::Camera& cam, EnemyController& enemy,
                                const std::vector<glm::vec3>& hostages, float frame) {
    GameObject& root = enemy.gameObject();
    auto shotAt = [&](const GameObject& part) -> std::optional<Shot> {
        const glm::vec3 point = AimPoint(part);
        const glm::vec3 lead = Lead(enemy, point, PartRadius(part), frame);
        // Led, the line passes where the body is not yet: it only has to be clear up to there.
        if (glm::length(lead) > kLeadWorthAiming) return ShotAt(cam, point + lead, nullptr, nullptr, hostages);
        return ShotAt(cam, point, &root, nullptr, hostages);
    };
    if (GameObject* head = FindDescendant(root, kHeadBone))
        if (auto shot = shotAt(*head)) return shot;
    for (const auto& part : enemy.characterBodyParts)
        if (GameObject* p = part.get(); p && p->activeInHierarchy())
            if (auto shot = shotAt(*p)) return shot;
    return std::nullopt;
}

// The controller keeps its per-level counters as floats.
int Count(float value) { return static_cast<int>(value); }

std::vector<EnemyController*> LiveEnemies() {
    std::vector<EnemyController*> out;
    for (EnemyController* e : GameObject::FindObjectsOfType<EnemyController>())
        if (e->active) out.push_back(e);
    return out;
}

// Worth a nail when the blast takes at least two walking enemies and no hostage.
std::optional<Shot> ShotAtBarrel(const platform::Camera& cam, const std::vector<EnemyController*>& enemies,
                                 const std::vector<glm::vec3>& hostages) {
    for (ExplosiveBarrel* barrel : GameObject::FindObjectsOfType<ExplosiveBarrel>()) {
        if (barrel->exploded()) continue;
        const glm::vec3 at = barrel->transform().position();
        if (!BlastSpares(at, barrel->explosionRadius, hostages)) continue;
        const auto inReach = std::count_if(enemies.begin(), enemies.end(), [&](EnemyController* e) {
            return glm::distance(e->transform().position(), at) < barrel->explosionRadius - 1;
        });
        if (inReach < 2) continue;
        if (auto shot = ShotAt(cam, at + glm::vec3(0, 0.5f, 0), nullptr, &barrel->gameObject(), hostages)) return shot;
    }
    return std::nullopt;
}

// Where a falling body will be `t` seconds from now, drag left aside.
glm::vec3 FallenBy(const glm::vec3& at, const glm::vec3& velocity, float t) {
    return at + velocity * t + 0.5f * platform::Physics::gravity() * t * t;
}

// The first fixed scenery on the line from `from` through `point`, beyond it: a tap on it turns
// the gun so that its nail passes through `point` (the gun aims at what the camera's ray hits,
// from its own place beside the camera).
std::optional<glm::vec3> BackstopBeyond(const glm::vec3& from, const glm::vec3& point) {
    const glm::vec3 along = point - from;
    const float reach = glm::length(along);
    if (reach <= 0) return std::nullopt;
    const glm::vec3 dir = along / reach;
    std::optional<glm::vec3> best;
    float nearest = PlayerController::kShotRange;
    for (const platform::RaycastHit& hit : platform::Physics::RaycastAll(from, dir, PlayerController::kShotRange)) {
        const platform::Collider* c = hit.collider.get();
        if (!c || c->isTrigger() || hit.rigidbody || hit.distance <= reach + 0.5f || hit.distance >= nearest) continue;
        nearest = hit.distance;
        best = hit.point;
    }
    return best;
}

// A released hazard falls at the hostages it hangs over; a nail pins it before it lands. The
// nail takes a while to get there, so the shot goes where the body will be by then, and the tap
// is put where the gun's line through that place meets the wall behind.
std::optional<Shot> ShotAtHazard(const platform::Camera& cam, const std::vector<glm::vec3>& hostages, float frame) {
    const GunController* gun = HeldGun();
    if (!gun) return std::nullopt;
    const glm::vec3 muzzle = gun->muzzle ? gun->muzzle->position() : gun->transform().position();
    const float nailSpeed = NailSpeed();
    std::vector<Hazard*> hazards = GameObject::FindObjectsOfType<Hazard>();
    // The lowest lands first.
    std::sort(hazards.begin(), hazards.end(),
              [](Hazard* a, Hazard* b) { return a->transform().position().y < b->transform().position().y; });
    for (Hazard* hazard : hazards) {
        if (hazard->IsDone) continue;
        platform::Rigidbody* body = hazard->gameObject().GetComponent<platform::Rigidbody>();
        if (!body || body->isKinematic()) continue;
        const glm::vec3 at = hazard->transform().position();
        // The tap fires in the next frame; the nail then flies to where the body has fallen to.
        float t = frame;
        glm::vec3 ahead = at;
        for (int i = 0; i < 3; ++i) {
            ahead = FallenBy(at, body->velocity(), t);
            t = frame + glm::distance(muzzle, ahead) / nailSpeed;
        }
        const glm::vec3 aim = BackstopBeyond(gun->transform().position(), ahead).value_or(ahead);
        if (auto shot = ShotAt(cam, aim, nullptr, nullptr, hostages)) return shot;
        if (auto shot = ShotAt(cam, ahead, nullptr, &hazard->gameObject(), hostages)) return shot;
    }
    return std::nullopt;
}

/// Whether a nail along `ray` would meet a live hostage, or set off a barrel whose blast reaches
/// one, before fixed scenery stops it.
bool MeetsHostage(const platform::Ray& ray, const std::vector<glm::vec3>& hostages) {
    for (const platform::RaycastHit& hit :
         platform::Physics::RaycastAll(ray.origin, ray.direction, PlayerController::kShotRange)) {
        platform::Collider* collider = hit.collider.get();
        if (!collider || collider->isTrigger()) continue;
        GameObject& go = collider->gameObject();
        if (GameObject* who = CharacterOf(go)) {
            if (who->GetComponent<HostageController>()) return true;
            continue;
        }
        if (ExplosiveBarrel* barrel = go.GetComponentInParent<ExplosiveBarrel>()) {
            if (!BlastSpares(go.transform().position(), barrel->explosionRadius, hostages)) return true;
            continue;
        }
        if (!hit.rigidbody) return false;
    }
    return false;
}

bool HazardFalling() {
    for (Hazard* hazard : GameObject::FindObjectsOfType<Hazard>())
        if (const platform::Rigidbody* body = hazard->gameObject().GetComponent<platform::Rigidbody>();
            !hazard->IsDone && body && !body->isKinematic())
            return true;
    return false;
}

}  // namespace

std::optional<LevelRange> ParseLevelRange(std::string_view text, std::string& error) {
    const auto dash = text.find('-');
    auto first = ParseShown(text.substr(0, dash));
    auto last = dash == std::string_view::npos ? first : ParseShown(text.substr(dash + 1));
    if (!first || !last) {
        error = "expected a shown level number or a range A-B of them (1 or more), e.g. 1-3";
        return std::nullopt;
    }
    if (*last < *first) {
        error = "the range ends before it starts";
        return std::nullopt;
    }
    // The HUD shows the level and the next one; past this the game's numbers run out.
    constexpr int kLastShown = GameData::kMaxLevel + 1;
    if (*last > kLastShown) {
        error = "the game numbers its levels up to " + std::to_string(kLastShown);
        return std::nullopt;
    }
    return LevelRange{*first, *last};
}

void PrepareStartLevel(int shownLevel) {
    GameData::saveFilePath = SaveLocation::SaveFilePath();
    std::error_code ec;
    const bool fresh = !std::filesystem::exists(GameData::saveFilePath, ec);
    GameData::LoadGameData();
    // The boot would make this new game with the bridge awake, and the testers' channels start
    // rich; there is no bridge yet, so the channel is asked directly.
    if (fresh && DNZQManager::TestChannel()) GameData::coins = 99999;
    GameData::level = shownLevel - 1;
    GameData::SaveGameData();
}

std::string LevelReport::ToJson() const {
    return fmt::format(
        R"({{"level": {}, "result": "{}", "shots": {}, "headshots": {}, "frames": {}, "coins": {}, "hostages_alive": {}}})",
        level, result, shots, headshots, frames, coins, hostagesAlive);
}

Autoplay::Autoplay(AutoplayOptions options) : options_(options) {}

int Autoplay::Frames(float seconds) const {
    return std::max(1, static_cast<int>(std::lround(seconds * static_cast<float>(options_.fps))));
}

bool Autoplay::succeeded() const {
    const int wanted = options_.levels.last - options_.levels.first + 1;
    if (static_cast<int>(reports_.size()) != wanted) return false;
    return std::all_of(reports_.begin(), reports_.end(), [](const LevelReport& r) { return r.result == "win"; });
}

void Autoplay::BeforeFrame() {
    ++frame_;
    if (phase_ != Phase::Booting && phase_ != Phase::Done) ++levelFrames_;
    if (phase_ == Phase::InLevel) WatchView();
    if (releasePending_) {
        platform::Input::InjectPointerUp(releaseAt_);
        releasePending_ = false;
        return;
    }
    if (finished_) return;
    if (phase_ == Phase::Booting && frame_ > options_.maxBootFrames) {
        GiveUp(fmt::format("no level scene after {} frames of the boot", options_.maxBootFrames));
        return;
    }
    if (phase_ != Phase::Booting && levelFrames_ > options_.maxFramesPerLevel) {
        GiveUp(
            fmt::format("level {} was neither won nor lost after {} frames", levelShown_, options_.maxFramesPerLevel));
        return;
    }
    if (wait_ > 0) {
        --wait_;
        return;
    }
    if (phase_ == Phase::Booting) return;
    if (TapSdkPanel() || TapControls()) return;
    if (phase_ == Phase::InLevel) PlayLevel();
}

void Autoplay::AfterFrame() {
    if (finished_) return;
    GameController* game = GameController::instance.get();
    const int scene = platform::SceneManager::GetActiveScene().buildIndex;
    if (phase_ == Phase::Booting) {
        if (game && scene >= 1) BeginLevel();
        return;
    }
    if (!game) return;
    if (phase_ == Phase::InLevel) {
        if (game->gameOver && GameData::level + 1 > levelShown_) {
            pending_ =
                LevelReport{levelShown_, "win", Count(game->shootNum), Count(game->headShoot), levelFrames_, 0, 0};
            pending_.hostagesAlive = static_cast<int>(LiveHostagePositions().size());
            pending_.hostages = HostageCount();
            phase_ = Phase::AfterWin;
            return;
        }
        if (Shown(fmt::format("{}Lose", kUi))) EndLevel("lose");
        return;
    }
    // The win bonus has loaded the next level: the reward is in the coins now.
    if (phase_ == Phase::AfterWin && !game->gameOver) {
        pending_.frames = levelFrames_;
        pending_.coins = GameData::coins;
        reports_.push_back(pending_);
        if (onReport) onReport(pending_);
        if (levelShown_ >= options_.levels.last) {
            phase_ = Phase::Done;
            finished_ = true;
            return;
        }
        BeginLevel();
    }
}

void Autoplay::BeginLevel() {
    phase_ = Phase::InLevel;
    levelShown_ = GameData::level + 1;
    levelFrames_ = 0;
    wait_ = 0;
    tappedOnce_.clear();
    haveLastView_ = false;
}

void Autoplay::EndLevel(const std::string& result) {
    GameController* game = GameController::instance.get();
    LevelReport r{levelShown_,
                  result,
                  game ? Count(game->shootNum) : 0,
                  game ? Count(game->headShoot) : 0,
                  levelFrames_,
                  GameData::coins,
                  static_cast<int>(LiveHostagePositions().size())};
    r.hostages = HostageCount();
    reports_.push_back(r);
    if (onReport) onReport(r);
    phase_ = Phase::Done;
    finished_ = true;
}

void Autoplay::GiveUp(const std::string& why) {
    if (phase_ == Phase::InLevel || phase_ == Phase::AfterWin) {
        LevelReport r = phase_ == Phase::AfterWin ? pending_ : LevelReport{levelShown_, "stuck"};
        r.result = "stuck";
        r.frames = levelFrames_;
        r.coins = GameData::coins;
        if (phase_ == Phase::InLevel) {
            GameController* game = GameController::instance.get();
            r.shots = game ? Count(game->shootNum) : 0;
            r.headshots = game ? Count(game->headShoot) : 0;
            r.hostagesAlive = static_cast<int>(LiveHostagePositions().size());
            r.hostages = HostageCount();
        }
        reports_.push_back(r);
        if (onReport) onReport(r);
    }
    if (onGiveUp) onGiveUp(why);
    phase_ = Phase::Done;
    finished_ = true;
}

void Autoplay::Tap(glm::vec2 screen, int settleFrames) {
    platform::Input::InjectPointerDown(screen);
    releasePending_ = true;
    releaseAt_ = screen;
    wait_ = settleFrames;
}

bool Autoplay::TapButton(const std::string& path) {
    GameObject* go = Shown(path);
    if (!go || !Tappable(*go)) return false;
    auto* rect = dynamic_cast<platform::RectTransform*>(&go->transform());
    if (!rect) return false;
    Tap(rect->ScreenRect().center(), Frames(kSettleTime));
    return true;
}

// Open advertisements take every tap; each one is left through its close control once it shows
// (a video's shows after its countdown, so a video the bot chose to watch pays).
bool Autoplay::TapSdkPanel() {
    GameObject* overlay = GameObject::Find(kSdkOverlay);
    if (!overlay) return false;
    for (platform::Transform* child : overlay->transform().children()) {
        GameObject& panel = child->gameObject();
        if (!panel.activeInHierarchy()) continue;
        GameObject* close = FindDescendant(panel, "Close");
        if (!close || !close->activeInHierarchy()) continue;
        auto* rect = dynamic_cast<platform::RectTransform*>(&close->transform());
        if (!rect) continue;
        Tap(rect->ScreenRect().center(), Frames(kSettleTime));
        return true;
    }
    return false;
}

bool Autoplay::TapControls() {
    const std::string ui = kUi;
    const bool ads = options_.takeAds;
    // An offer is taken once a level, as soon as it can be tapped; one that never becomes
    // tappable (no video to show) is declined after a while, as a player would.
    auto offer = [&](const std::string& take, const std::string& decline) {
        if (ads && !tappedOnce_.count(take) && Shown(take)) {
            if (TapButton(take) || ++offerWait_ > Frames(kOfferPatience)) {
                tappedOnce_.insert(take);
                offerWait_ = 0;
                return true;
            }
            return false;
        }
        return TapButton(decline);
    };
    if (Shown(ui + "TryPanel")) return offer(ui + "TryPanel/Panel/Get", ui + "TryPanel/Cancel");
    if (Shown(ui + "Earnings")) return offer(ui + "Earnings/Buttons/Triple", ui + "Earnings/Buttons/Collect");
    if (TapButton(ui + "Win/Continue/Button")) return true;
    if (Shown(ui + "WinBonus")) {
        const std::string bonus = ui + "WinBonus/";
        if (Shown(bonus + "UnlockStage"))
            return offer(bonus + "UnlockStage/ClaimButton", bonus + "UnlockStage/NoThanks");
        if (Shown(bonus + "CoinsStage")) return offer(bonus + "CoinsStage/RewardButton", bonus + "CoinsStage/NoThanks");
        if (Shown(bonus + "ProgressStage"))
            return offer(bonus + "ProgressStage/ExtraButton", bonus + "ProgressStage/NoThanks");
        return false;
    }
    GameController* game = GameController::instance.get();
    if (phase_ == Phase::InLevel && game && !game->gameStarted) return TapButton(ui + "MainMenu/StartButton");
    return false;
}

void Autoplay::PlayLevel() {
    GameController* game = GameController::instance.get();
    if (!game || !game->gameStarted || game->gameOver) return;
    AimAndTap();
}

std::optional<glm::vec2> Autoplay::ChooseShot() const {
    const platform::Camera* cam = platform::Camera::main();
    if (!cam) return std::nullopt;
    const std::vector<glm::vec3> hostages = LiveHostagePositions();
    std::vector<EnemyController*> enemies = LiveEnemies();
    const glm::vec3 eye = cam->transform().position();
    // The nearest enemy is the one about to reach the player.
    std::sort(enemies.begin(), enemies.end(), [&](EnemyController* a, EnemyController* b) {
        return glm::distance(a->transform().position(), eye) < glm::distance(b->transform().position(), eye);
    });
    // A falling hazard lands within a second: it goes first.
    const float frame = 1.0f / static_cast<float>(options_.fps);
    std::optional<Shot> shot = ShotAtHazard(*cam, hostages, frame);
    if (!shot) shot = ShotAtBarrel(*cam, enemies, hostages);
    for (size_t i = 0; !shot && i < enemies.size(); ++i) shot = ShotAtEnemy(*cam, *enemies[i], hostages, frame);
    if (!shot) return std::nullopt;
    return shot->screen;
}

bool Autoplay::AimAndTap() {
    // A shot at a falling hazard waits for the gun rather than go unfired.
    const GunController* gun = HeldGun();
    if (gun && !gun->canShoot && HazardFalling()) return false;
    const std::optional<glm::vec2> at = NextShot();
    if (!at) return false;
    Tap(*at, Frames(kShotGap));
    return true;
}

void Autoplay::WatchView() {
    const platform::Camera* cam = platform::Camera::main();
    const uint64_t frame = platform::Time::frameCount();
    if (!cam || (haveLastView_ && frame == viewFrame_)) return;
    const glm::quat view = cam->transform().rotation();
    // Only a turn over exactly one frame says how far the next frame will turn.
    viewTurn_ = haveLastView_ && frame == viewFrame_ + 1 ? view * glm::inverse(lastView_) : glm::quat(1, 0, 0, 0);
    lastView_ = view;
    viewFrame_ = frame;
    haveLastView_ = true;
}

std::optional<glm::vec2> Autoplay::NextShot() {
    WatchView();
    const platform::Camera* cam = platform::Camera::main();
    if (!cam) return std::nullopt;
    const std::optional<glm::vec2> at = ChooseShot();
    if (!at || !TurnCarriesIntoHostage(*cam, *at, viewTurn_)) return at;
    return std::nullopt;
}

// The tap is read a frame late, when a turning camera already looks a little elsewhere: the
// line under the finger is looked at again with the view turned on as far as it turned in the
// last frame, and twice as far, so the check holds however long a frame lasts. A view that keeps
// turning slowly (following a walking enemy) still lets through every shot that stays clear.
bool Autoplay::TurnCarriesIntoHostage(const platform::Camera& cam, glm::vec2 tap, const glm::quat& turn) const {
    if (std::abs(turn.w) >= 1.0f - 1e-7f) return false;
    const std::vector<glm::vec3> hostages = LiveHostagePositions();
    if (hostages.empty()) return false;
    const platform::Ray ray = cam.ScreenPointToRay(tap);
    glm::quat ahead = turn;
    for (int frames = 1; frames <= 2; ++frames, ahead = turn * ahead) {
        const platform::Ray turned{ray.origin, glm::normalize(ahead * ray.direction)};
        if (MeetsHostage(turned, hostages)) return true;
        if (const auto flight = NailFlight(turned); flight && MeetsHostage(*flight, hostages)) return true;
    }
    return false;
}

int RunAutoplay(platform::Engine& engine, const AutoplayOptions& options) {
    Autoplay bot(options);
    bot.onReport = [](const LevelReport& r) {
        std::fprintf(stdout, "%s\n", r.ToJson().c_str());
        std::fflush(stdout);
    };
    bot.onGiveUp = [](const std::string& why) { std::fprintf(stderr, "skewer: autoplay gives up: %s\n", why.c_str()); };
    while (!bot.finished()) {
        bot.BeforeFrame();
        engine.RunFrame(1.0f / static_cast<float>(options.fps));
        bot.AfterFrame();
        if (platform::Application::quitRequested() && !bot.finished()) {
            bot.onGiveUp("the game asked to quit");
            break;
        }
    }
    return bot.succeeded() ? 0 : 1;
}

}  // namespace devtools
