/*
 * Moves a nail by ray casts, one step a frame, and decides for each collider in reach whether to
 * ignore it, carry it along, bounce off or stop. Nothing moves until ActivateBullet sets `active`;
 * from then on Update runs FlightStep until Stop or Bounce clears it. FlightStep fills the two hit
 * lists, asks canSkewer which colliders count and lets doSkewer act on them, and an answer of
 * false ends the step. `skewered` holds character roots rather than body parts, so one character
 * is handled once however many of its parts lie in the path. Attach makes joints that can break,
 * and BulletHit makes the remaining ones unbreakable.
 */
#include "weapons/NailController.h"

#include <algorithm>
#include <cmath>

#include "characters/CharacterParent.h"
#include "characters/EnemyArmor.h"
#include "characters/EnemyController.h"
#include "characters/HostageController.h"
#include "characters/MovableParent.h"
#include "effects/Hazard.h"
#include "effects/NailAction.h"
#include "effects/PinSway.h"
#include "game/GameData.h"
#include "game/GameEvents.h"
#include "level/DestroyTimer.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/sdk/Vibration.h"
#include "platform/time/Timeline.h"
#include "services/SoundPlayer.h"
#include "tween/Tween.h"

namespace {

// Colliders with these tags neither stop nor hold a nail. Characters are hit through colliders
// tagged as body parts instead, so "Enemy" and "Civilian" belong here.
const char* const kPassThroughTags[] = {"Player", "Enemy",      "Civilian",     "GameController",
                                        "Bullet", "Level Area", "Level Trigger"};
constexpr const char* kBodyPartTag = "Character Body Part";

bool Ignored(const std::string& tag) {
    for (const char* t : kPassThroughTags)
        if (tag == t) return true;
    return false;
}

// Full-strength colour for a hue where 1 is a whole turn; whole turns are dropped, so values above
// 1 or below 0 work too. Hue 0.5 gives h = 3, sector 3, f = 0 and q = 1, which is {0, 1, 1}.
platform::Color HueColour(float hue) {
    float h = (hue - std::floor(hue)) * 6;
    // For a tiny negative hue the subtraction can round to exactly 1, making h = 6; the remainder
    // brings that back to sector 0.
    int sector = static_cast<int>(h) % 6;
    float f = h - std::floor(h);
    float q = 1 - f;
    switch (sector) {
        case 0: return {1, f, 0};
        case 1: return {q, 1, 0};
        case 2: return {0, 1, f};
        case 3: return {0, q, 1};
        case 4: return {f, 0, 1};
        default: return {1, 0, q};
    }
}

void Play(const char* sound, float pitch) {
    if (SoundPlayer* player = SoundPlayer::instance.get()) player->play(sound, pitch, 1);
}

float RandomPitch() { return platform::Random::Range(0.9f, 1.1f); }

// Falls back to the part itself when there is no link or no linked character, so callers may
// dereference the result. Such a part then fails the tag checks in HitsCharacter and is reported
// there.
platform::GameObject* CharacterOf(platform::GameObject& part) {
    CharacterParent* link = part.GetComponent<CharacterParent>();
    platform::GameObject* character = link ? link->GetCharacter() : nullptr;
    return character ? character : &part;
}

}  // namespace

// Only set-up values are listed; flight state such as `active`, `skewered` and `headPosition` is
// left out. A `bulletForce` given here is overwritten by Awake.
void NailController::RegisterFields(platform::Fields<NailController>& f) {
    f.Add("particles", &NailController::particles);
    f.Add("trailRenderer", &NailController::trailRenderer);
    f.Add("timeComp", &NailController::timeComp);
    f.Add("colliderComp", &NailController::colliderComp);
    f.Add("rbComp", &NailController::rbComp);
    f.Add("meshTransform", &NailController::meshTransform);
    f.Add("bulletForce", &NailController::bulletForce);
    f.Add("hitFX", &NailController::hitFX);
    f.Add("dustFX", &NailController::dustFX);
    f.Add("trail", &NailController::trail);
}

void NailController::Awake() {
    const int power = GameData::upgradePower;
    // Levels come from the save: summed wide and held to the range the speed is made for, so that
    // no level, however far out, makes a nail fly backwards or overflows the sum.
    const int sum = static_cast<int>(
        std::clamp(static_cast<int64_t>(power) + GameData::upgradeFireRate, int64_t{0}, int64_t{kTopUpgradeSum}));
    // Set before the early return below, so the fire-rate level speeds up the nail even at power
    // 0. A sum of 0 gives 50 and the top sum of 50 gives 100.
    bulletForce = static_cast<float>(sum + 50);
    platform::ParticleSystem* glow = particles.get();
    if (power <= 0) {
        if (glow) glow->gameObject().SetActive(false);
        return;
    }
    // Each power level moves the hue on by 1/7.44 of a turn: level 1 gives a hue of about 0.134,
    // which is {1, 0.81, 0}.
    platform::Color colour = HueColour(static_cast<float>(power) / 7.44f);
    if (glow) {
        glow->SetStartColor(colour);
        // The rate climbs by 4 per level and levels off at 70: a sum of 5 gives 30, and 15 or more
        // gives 70.
        glow->SetEmissionRate(static_cast<float>(std::min(4 * sum, 60) + 10));
    }
    // The ribbon's current block is read first, so that writing it back changes the colour and
    // keeps its other properties.
    if (platform::TrailRenderer* ribbon = trailRenderer.get()) {
        platform::MaterialPropertyBlock block;
        ribbon->GetPropertyBlock(block);
        block.SetColor("_BaseColor", colour);
        ribbon->SetPropertyBlock(block);
    }
}

// A call during flight is ignored, so the lists of colliders already met are not lost halfway.
// They belong to one flight and start empty.
void NailController::ActivateBullet(const glm::vec3& newPos, const glm::quat& newRot) {
    if (active) return;
    active = true;
    met_.clear();
    passed_.clear();
    transform().SetPositionAndRotation(newPos, newRot);
}

void NailController::Update() {
    if (active) FlightStep();
}

// The timeline comes first, so slowing it slows the nail; without one the global frame time
// counts.
float NailController::StepTime() const {
    platform::Timeline* timeline = timeComp.get();
    return timeline ? timeline->deltaTime() : platform::Time::deltaTime();
}

void NailController::FlightStep() {
    platform::Transform& self = transform();
    const glm::vec3 pos = self.position();
    const glm::vec3 fwd = self.forward();
    const float h = headPosition;
    // At speed 50 and a frame of 0.02 s, d is 1. The forward ray then reaches 1.75 past the head,
    // further than the nail moves, so one collider can turn up in several frames.
    const float d = bulletForce * StepTime();
    platform::Physics::RaycastAll(pos, fwd, d + kReachMargin + h, forwardHits_);
    AddAroundTail(pos, fwd);
    const glm::vec3 head = pos + h * fwd;
    // A forward ray reports where it enters a collider, not where it leaves. This second ray
    // starts beyond the step and looks back to the head, so its hits are the far faces that
    // Thickness needs.
    platform::Physics::RaycastAll(head + (d + kBackCastMargin) * fwd, -fwd, d + kBackCastMargin, backHits_);
    self.SetPosition(pos + d * fwd);

    float depth = 0;
    platform::Ref<platform::Collider> stopper;
    bool stopped = false;
    // Hits come nearest first. The first one that stops the nail (a wall, or armour it bounces
    // off) ends the step: nothing behind it is hit, and a bounced nail is not also stopped by the
    // wall behind the armour.
    for (const platform::RaycastHit& hit : forwardHits_) {
        platform::Collider* c = hit.collider.get();
        // Trigger volumes (doorways, the finish line) are only places the player passes.
        // What the nail already flew through stays in reach for some frames; it adds its depth once.
        if (!c || c->isTrigger() || Listed(passed_, *c)) continue;
        // Noted before canSkewer is asked, so that colliders it turns down count as met too and
        // AddAroundTail does not bring them back once they are behind the head.
        if (!Listed(met_, *c)) met_.push_back(hit.collider);
        if (!canSkewer(*c)) continue;
        // Objects passed in one step do not add up; the thickest counts. Thicknesses of 0.3 and
        // 0.5 give a depth of 0.5.
        depth = std::max(depth, Thickness(*c, hit.point));
        // Puts the head 0.6 short of the entry point: with h = 2 and a hit 10 ahead of `pos`, the
        // nail stands at 7.4. This must come before doSkewer, because the joints and effects made
        // there use the nail's pose at that moment.
        self.SetPosition(pos + (hit.point - head) - kPlacementGap * self.forward());
        if (!doSkewer(*c)) {
            stopped = true;
            stopper = hit.collider;
            break;
        }
        passed_.push_back(hit.collider);
    }
    self.SetPosition(pos + d * self.forward());

    headPosition += depth;
    if (depth > 0)
        if (platform::Transform* mesh = meshTransform.get()) {
            glm::vec3 s = mesh->localScale();
            // `headPosition` already includes `depth` here. With scale 1, a head that moved from 0
            // to 0.5 gives 1 + 0.5 / 4.3, about 1.12.
            s.z += depth * s.z / (headPosition + kBaseLength);
            mesh->SetLocalScale(s);
        }
    platform::Rigidbody* body = rbComp.get();
    // Both a bounce and a wall end the loop with `stopped` set. Bounce has made the body
    // non-kinematic by now, and that keeps a bounced nail out of Stop.
    if (stopped && body && body->isKinematic()) Stop(stopper.get());
}

// Must run after the forward cast, whose hits it reads and extends.
void NailController::AddAroundTail(const glm::vec3& tail, const glm::vec3& fwd) {
    // A ray does not see a collider it starts in, so a body part or a mover that came onto the
    // nail since the last frame would be flown through. What is around the tail and was never met
    // on the way in came there by itself: it is met first, where the tail is.
    size_t placed = 0;
    for (const platform::Ref<platform::Collider>& ref : platform::Physics::OverlapSphere(tail, kTailTouch)) {
        const platform::Collider* c = ref.get();
        if (!c || c->isTrigger() || Listed(met_, *c)) continue;
        bool ahead = false;
        // A collider the ray did find keeps that hit, which has the true entry point rather than
        // the tail.
        for (const platform::RaycastHit& hit : forwardHits_) ahead = ahead || hit.collider.get() == c;
        if (ahead) continue;
        platform::RaycastHit hit;
        hit.point = tail;
        hit.normal = -fwd;
        hit.collider = ref;
        hit.transform = platform::Ref<platform::Transform>(&ref->transform());
        // Inserted ahead of the ray hits, because FlightStep takes the list as nearest first;
        // `placed` keeps the added ones in the order they were found.
        forwardHits_.insert(forwardHits_.begin() + static_cast<std::ptrdiff_t>(placed++), hit);
    }
}

bool NailController::Listed(const std::vector<platform::Ref<platform::Collider>>& list, const platform::Collider& c) {
    for (const auto& m : list)
        if (m.get() == &c) return true;
    return false;
}

// Distance from the entry point to the far face: in at 10 and out at 10.4 gives 0.4. If the back
// cast did not see the collider, the answer is 0 and the nail does not lengthen.
float NailController::Thickness(const platform::Collider& c, const glm::vec3& entry) const {
    for (const platform::RaycastHit& back : backHits_)
        if (back.collider.get() == &c) return glm::length(back.point - entry);
    return 0;
}

void NailController::Stop(platform::Collider* stopper) {
    platform::Transform& self = transform();
    self.SetPosition(self.position() - kStopPullBack * self.forward());
    active = false;
    if (platform::GameObject* t = trail.get()) t->SetActive(false);
    if (platform::ParticleSystem* glow = particles.get()) glow->Stop();
    // A nail that found its wall stays with what it pins; only nails lost in the air are removed.
    if (auto* removal = gameObject().GetComponent<DestroyTimer>()) removal->SetEnabled(false);
    if (stopper && stopper->gameObject().CompareTag("Movable")) FollowMovable(*stopper);
}

void NailController::FollowMovable(platform::Collider& stopper) {
    platform::GameObject* target = &stopper.gameObject();
    // The linked parent is preferred to the collider's own object; without a link or parent the
    // nail hangs on the collider's object.
    if (MovableParent* link = target->GetComponent<MovableParent>())
        if (platform::GameObject* parent = link->GetParent()) target = parent;
    transform().SetParent(&target->transform(), true);
}

bool NailController::Holds(const platform::GameObject& obj) const {
    for (const auto& s : skewered)
        if (s.get() == &obj) return true;
    return false;
}

// Has side effects, so it is more than a test: an actionable gets its DoHit call here and never
// stops the nail. Objects with a tag not named here, such as plain walls, give true.
bool NailController::canSkewer(platform::Collider& c) {
    platform::GameObject& obj = c.gameObject();
    if (Ignored(obj.tag)) return false;
    // Once a character is held, its other body parts are turned down here, so the nail does not
    // hurt or joint it again.
    if (obj.CompareTag(kBodyPartTag)) return !Holds(*CharacterOf(obj));
    if (obj.CompareTag("Actionable")) {
        platform::Log::Debug("ISACTIONABLE!");
        if (NailAction* action = obj.GetComponent<NailAction>()) {
            platform::Log::Debug("HAS ACTION!");
            action->DoHit();
        }
        return false;
    }
    return true;
}

// The order of the tests matters. Body parts go first, whether or not their body is kinematic;
// then loose props; whatever is left, with no body or a kinematic one, stops the nail.
bool NailController::doSkewer(platform::Collider& c) {
    platform::GameObject& obj = c.gameObject();
    platform::Rigidbody* body = obj.GetComponent<platform::Rigidbody>();
    if (body && obj.CompareTag(kBodyPartTag)) return HitsCharacter(obj);
    if (body && !body->isKinematic()) {
        // A prop that already hangs on a fixed joint gets no second one, and the nail flies on
        // through it.
        if (!obj.GetComponent<platform::FixedJoint>()) {
            Attach(obj, false);
            skewered.emplace_back(&obj);
        }
        return true;
    }
    Play(skewered.empty() ? "nail-hit-wall" : "nail-hit-wall-body", RandomPitch());
    BulletHit();
    return false;
}

bool NailController::HitsCharacter(platform::GameObject& part) {
    platform::GameObject& character = *CharacterOf(part);
    if (Holds(character)) return true;
    EnemyArmor* armour = part.GetComponent<EnemyArmor>();
    // The hit that uses up the armour still bounces, since `active` is read before the damage is
    // dealt.
    if (armour && armour->active) {
        armour->DamageArmor(1);
        Bounce(character);
        return false;
    }
    if (character.CompareTag("Enemy") && character.GetComponent<EnemyController>()) return HitsEnemy(character, part);
    if (character.CompareTag("Civilian") && character.GetComponent<HostageController>())
        return HitsHostage(character, part);
    platform::Log::Error("Body part of unknown character found");
    return true;
}

// An enemy is asleep (neither active nor dead), dead, or active. Sleepers are passed silently,
// corpses are pinned without a new hit, and active ones take the hit first and are then attached.
bool NailController::HitsEnemy(platform::GameObject& character, platform::GameObject& part) {
    EnemyController& enemy = *character.GetComponent<EnemyController>();
    if (!enemy.active && !enemy.dead) return PassSleeper(character);
    Play("nail-hit-body", RandomPitch());
    if (!enemy.active) {
        // A body another nail already pins is as good as a wall.
        if (part.GetComponent<platform::FixedJoint>()) {
            BulletHit();
            return false;
        }
        Attach(part, true);
        skewered.emplace_back(&character);
        return true;
    }
    const glm::vec3 force = transform().forward();
    if (part.name != kHeadBone) {
        enemy.CharacterHit(force);
    } else {
        events::Publish(events::NailHeadshot{});
        // `headshots` is raised after the sound, so the pitch climbs from 1 to 1.15 to 1.3 with
        // each head this nail hits.
        Play("headshot", 1 + 0.15f * static_cast<float>(headshots));
        headshots += 1;
        enemy.CharacterHit(force, true);
    }
    // The joint goes on the part that was struck, while `skewered` gets the root, which is what
    // Holds compares.
    Attach(part, true);
    skewered.emplace_back(&character);
    return true;
}

// Differs from an enemy in two ways: the head is not treated specially, and CharacterHit gets no
// direction.
bool NailController::HitsHostage(platform::GameObject& character, platform::GameObject& part) {
    HostageController& hostage = *character.GetComponent<HostageController>();
    if (!hostage.active && !hostage.dead) return PassSleeper(character);
    Play("nail-hit-body", RandomPitch());
    if (hostage.active) {
        hostage.CharacterHit();
        Attach(part, true);
        skewered.emplace_back(&character);
        return true;
    }
    // Unlike an enemy's, a pinned hostage body lets the nail through.
    if (!part.GetComponent<platform::FixedJoint>()) {
        Attach(part, true);
        skewered.emplace_back(&character);
    }
    return true;
}

bool NailController::PassSleeper(platform::GameObject& character) {
    // A character that has not woken is not there for the game yet: pinning it would drag the nail
    // along once it walks, and stop later nails dead in it. Remembered, so it is passed only once.
    skewered.emplace_back(&character);
    return true;
}

// Hands the nail over from ray-cast flight to the physics engine, so it falls like a loose object.
// Clearing `active` keeps FlightStep from moving it as well.
void NailController::Bounce(platform::GameObject& character) {
    active = false;
    if (platform::GameObject* t = trail.get()) t->SetActive(false);
    platform::Transform& self = transform();
    const glm::vec3 fwd = self.forward();
    // At speed 50 this is 4 upwards and 10 back the way it came.
    const glm::vec3 velocity = bulletForce * (0.08f * self.up() - 0.2f * fwd);
    platform::TimelineRigidbody* wrapper = timeComp ? timeComp->rigidbody() : nullptr;
    // A trigger passes through everything; from here on the nail has to land on the floor.
    if (platform::Collider* own = colliderComp.get()) own->SetTrigger(false);
    if (platform::Rigidbody* body = rbComp.get()) {
        // The body must stop being kinematic before it gets a velocity, since a kinematic body is
        // not moved by one. With a timeline the changes go through its wrapper.
        if (wrapper) {
            wrapper->SetKinematic(false);
            wrapper->SetUseGravity(true);
        } else {
            body->SetKinematic(false);
            body->SetUseGravity(true);
        }
        body->SetMass(1);
        if (wrapper) wrapper->SetVelocity(velocity);
        else body->SetVelocity(velocity);
        // The tumble is faster than the default spin limit.
        const glm::vec3 spin{-20, 0, 0};
        body->SetMaxAngularVelocity(std::max(body->maxAngularVelocity(), glm::length(spin)));
        body->AddTorque(spin, platform::ForceMode::VelocityChange);
    }
    if (EnemyController* enemy = character.GetComponent<EnemyController>()) {
        enemy->walkSpeed = -0.02f;
        character.transform().Translate(0.5f * fwd);
        if (platform::Animator* animator = character.GetComponent<platform::Animator>()) {
            platform::Ref<platform::Animator> ref(animator);
            // The animation runs backwards for a moment: its speed goes from -0.3 up to the value
            // it had when the nail struck.
            Kestrove::Tween::New()
                ->SetStart(-0.3f)
                .SetEnd(animator->speed)
                .SetTime(0.2f)
                .SetEase(Kestrove::Ease::InQuad)
                .SetOnUpdate([ref](float v, float) { ref->SetSpeed(v); });
        }
    }
    if (platform::Transform* mesh = meshTransform.get()) {
        glm::vec3 s = mesh->localScale();
        // Drops any stretch gathered on the way and leaves a short nail; width and height stay.
        mesh->SetLocalScale({s.x, s.y, 0.4f});
    }
    SpawnEffect(hitFX);
    skewered.emplace_back(&character);
}

// The joint sits on the struck object and connects to the nail's body, so the nail pulls the
// object along. Characters keep their colliders and can be hit by later nails; props lose theirs.
void NailController::Attach(platform::GameObject& obj, bool asCharacter) {
    numberOfObjectsHit += 1;
    auto* joint = obj.AddComponent<platform::FixedJoint>();
    joint->SetEnablePreprocessing(false);
    joint->SetBreakForce(kFlyingBreakForce);
    joint->SetConnectedBody(rbComp);
    jointList.emplace_back(joint);
    if (asCharacter) {
        SpawnEffect(hitFX);
        platform::Vibration::Peek();
        return;
    }
    // Carried props no longer meet anything, not even the casts of the nail that holds them.
    for (platform::Collider* collider : obj.GetComponents<platform::Collider>()) collider->SetEnabled(false);
    if (Hazard* hazard = obj.GetComponent<Hazard>()) hazard->IsDone = true;
    SpawnEffect(dustFX);
}

void NailController::BulletHit() {
    if (platform::Rigidbody* body = rbComp.get()) body->SetVelocity(glm::vec3(0));
    if (platform::Collider* own = colliderComp.get()) own->SetEnabled(false);
    glm::vec3 v;
    v.x = platform::Random::Range(-8.0f, 8.0f);
    v.y = platform::Random::Range(-8.0f, 8.0f);
    v.z = platform::Random::Range(-8.0f, 8.0f);
    float length = glm::length(v);
    // The tilt is at least 4 long, so the nail is visibly askew: (0, 2, 0) becomes (0, 4, 0). A
    // zero vector has no direction to stretch and gets a fixed one.
    if (length < 4) v = length > 0 ? v * (4 / length) : glm::vec3(4, 0, 0);
    platform::Transform& self = transform();
    // Multiplied on the right, so the tilt turns about the nail's own axes.
    self.SetRotation(self.rotation() * platform::EulerToQuat(v));
    SpawnEffect(dustFX);
    bool pins = false;
    // References whose joint is gone are skipped, and the sway starts only if at least one joint
    // is left.
    for (const auto& joint : jointList)
        if (platform::FixedJoint* j = joint.get()) {
            j->SetBreakForce(platform::Joint::kUnbreakable);
            pins = true;
        }
    if (PinSway* sway = gameObject().GetComponent<PinSway>(); sway && pins) sway->SetEnabled(true);
}

// The copy is switched on explicitly, so the template itself may be inactive. Without a template
// nothing is spawned.
void NailController::SpawnEffect(const platform::Ref<platform::GameObject>& fx) {
    platform::GameObject* templ = fx.get();
    if (!templ) return;
    platform::Transform& self = transform();
    platform::Instantiate(*templ, self.position(), self.rotation())->SetActive(true);
}
