/*
 * Runs a gun's firing delay, recoil and final throw. Shoot starts the effects and the timer, and
 * Update counts it down until `canShoot` is true again. Without an animator, the recoil is four
 * chained tweens, each started when the one before completes, all measured from the rest pose
 * saved in Awake. `fireTween` holds the current stage, so that a new shot or the gun's destruction
 * can stop it.
 */
#include "weapons/GunController.h"

#include <algorithm>

#include "game/GameData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Methods.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Rigidbody.h"

using Kestrove::Ease;
using Kestrove::Tween;

// These names are the keys content uses, so renaming one means changing the content too.
void GunController::RegisterFields(platform::Fields<GunController>& f) {
    f.Add("timeComp", &GunController::timeComp);
    f.Add("animComp", &GunController::animComp);
    f.Add("colliderObject", &GunController::colliderObject);
    f.Add("gunObject", &GunController::gunObject);
    f.Add("hand", &GunController::hand);
    f.Add("muzzle", &GunController::muzzle);
    f.Add("psComp", &GunController::psComp);
    f.Add("canShoot", &GunController::canShoot);
    f.Add("shootResetTime", &GunController::shootResetTime);
}

void GunController::RegisterMethods(platform::Methods<GunController>& m) {
    m.Add("Shoot", &GunController::Shoot);
    m.Add("Die", &GunController::Die);
}

void GunController::Awake() {
    if (!animComp) {
        if (platform::GameObject* model = gunObject.get()) {
            gunPosition = model->transform().localPosition();
            gunRotation = model->transform().localRotation();
            // Multiplied on the right, so the kick turns about the model's own x axis whatever its
            // rest rotation.
            gunFiredRotation = gunRotation * platform::EulerToQuat({kKickDegrees, 0, 0});
        }
    }
    // The level is read here only: an upgrade bought later shows on the next gun set up.
    const float level = static_cast<float>(GameData::upgradeFireRate);
    // Each level takes 0.01 s off, up to 0.1 s: level 5 gives 0.05, and level 10 or 15 gives 0.1.
    shootResetTime -= std::min(level / 10.0f * 0.1f, 0.1f);
}

// Only the firing delay follows the gun's timeline; the recoil tweens advance on the global frame
// time.
float GunController::FrameTime() const {
    if (platform::TimelineChild* t = timeComp.get()) return t->deltaTime();
    return platform::Time::deltaTime();
}

void GunController::Update() {
    if (canShoot) return;
    // Ready only in the frame after the one in which the timer ran out.
    if (timer > 0) {
        // With 0.1 s left and frames of 0.06 s, the timer goes to 0.04, then -0.02, and the third
        // frame makes the gun ready.
        timer -= FrameTime();
        return;
    }
    timer = 0;
    canShoot = true;
}

// `canShoot` is not tested here, so callers must check it: a call while it is false fires again
// and restarts the timer.
void GunController::Shoot() {
    if (dead) return;
    if (platform::Animator* anim = animComp.get()) anim->SetTrigger("shoot");
    else if (gunObject) StartRecoil();
    if (platform::ParticleSystem* flash = psComp.get()) flash->Play();
    canShoot = false;
    timer = shootResetTime;
}

// Needs a live `gunObject`, which Shoot checks first.
void GunController::StartRecoil() {
    glm::vec3 from = gunPosition;
    if (fireTween) {
        // A shot during the recoil kicks again from where the model is, so it never snaps to rest.
        from = gunObject->transform().localPosition();
        // The manager's list also owns the tween, so dropping the pointer alone would leave two
        // tweens moving the model.
        fireTween->Stop();
        fireTween.reset();
    }
    Kick(from);
}

namespace {
// Runs `fn` on the gun while both the gun and its model still exist; tweens outlive components.
template <class Fn>
auto OnGun(platform::Ref<GunController> gun, Fn fn) {
    // Takes any arguments, so it fits both the update callback with its two floats and the
    // completion callback with none. When the gun or model is gone the next stage is never
    // started, which ends the chain.
    return [gun, fn](auto&&... args) {
        GunController* g = gun.get();
        if (!g || !g->gunObject) return;
        fn(*g, g->gunObject->transform(), args...);
    };
}
}  // namespace

void GunController::Kick(glm::vec3 from) {
    platform::Ref<GunController> self(this);
    // Added to a local position, so the kick runs along the z axis of the model's parent.
    const glm::vec3 kicked = gunPosition + glm::vec3(0, 0, -kKickDistance);
    fireTween = Tween::New();
    fireTween->SetStart(0).SetEnd(1).SetTime(0.05f).SetEase(Ease::OutQuad);
    fireTween->SetOnUpdate(OnGun(self, [from, kicked](GunController& g, platform::Transform& t, float v, float) {
        t.SetLocalPositionAndRotation(glm::mix(from, kicked, std::clamp(v, 0.0f, 1.0f)),
                                      platform::Nlerp(g.gunRotation, g.gunFiredRotation, v));
    }));
    fireTween->SetOnComplete(OnGun(self, [](GunController& g, platform::Transform&) { g.ReturnStage(); }));
}

void GunController::ReturnStage() {
    platform::Ref<GunController> self(this);
    // Replaces the finished tween from within its own callback. That is sound because the
    // manager's pass holds its own reference until the update returns.
    fireTween = Tween::New();
    fireTween->SetStart(0).SetEnd(1).SetTime(0.032f).SetEase(Ease::InOutQuad);
    fireTween->SetOnUpdate(OnGun(self, [](GunController& g, platform::Transform& t, float v, float) {
        // Starts where Kick ended, at -kKickDistance, and comes forward by 0.9 while the rotation
        // returns to rest.
        t.SetLocalPositionAndRotation(g.gunPosition + glm::vec3(0, 0, 0.9f * v - kKickDistance),
                                      platform::Nlerp(g.gunFiredRotation, g.gunRotation, v));
    }));
    fireTween->SetOnComplete(OnGun(self, [](GunController& g, platform::Transform&) { g.BounceStage(); }));
}

void GunController::BounceStage() {
    platform::Ref<GunController> self(this);
    fireTween = Tween::New();
    // Here the eased value is the z offset itself, not a fraction: halfway through it is -0.4. The
    // rotation is already back at rest.
    fireTween->SetStart(-0.3f).SetEnd(-0.5f).SetTime(0.018f).SetEase(Ease::InOutQuad);
    fireTween->SetOnUpdate(OnGun(self, [](GunController& g, platform::Transform& t, float v, float) {
        t.SetLocalPosition(g.gunPosition + glm::vec3(0, 0, v));
    }));
    fireTween->SetOnComplete(OnGun(self, [](GunController& g, platform::Transform&) { g.SettleStage(); }));
}

void GunController::SettleStage() {
    platform::Ref<GunController> self(this);
    fireTween = Tween::New();
    // Starts at the bounce's end and finishes on an offset of exactly 0, so repeated shots do not
    // make the model drift.
    fireTween->SetStart(-0.5f).SetEnd(0).SetTime(0.15f).SetEase(Ease::InOutQuad);
    fireTween->SetOnUpdate(OnGun(self, [](GunController& g, platform::Transform& t, float v, float) {
        t.SetLocalPosition(g.gunPosition + glm::vec3(0, 0, v));
    }));
    // Clearing the pointer tells StartRecoil that the next kick begins at rest. It needs only the
    // gun, so OnGun's check for the model is not used.
    fireTween->SetOnComplete([self] {
        if (GunController* g = self.get()) g->fireTween.reset();
    });
}

void GunController::Die() {
    // A second call would add another body and throw the gun again.
    if (dead) return;
    dead = true;
    if (platform::GameObject* c = colliderObject.get()) c->SetActive(true);
    if (platform::GameObject* h = hand.get()) h->SetActive(false);
    // Free of the camera rig: a moving parent would otherwise drag the falling gun along as the
    // camera sinks and tips up.
    transform().SetParent(nullptr, true);
    auto* body = gameObject().AddComponent<platform::Rigidbody>();
    // The throw spins faster than a body's default limit allows.
    body->SetMaxAngularVelocity(20);
    // Drawn one by one: the order of the seeded draws must not depend on the compiler.
    const float sideways = platform::Random::Range(-3.0f, 3.0f);
    const float upwards = static_cast<float>(platform::Random::Range(10, 13));
    const float backwards = -platform::Random::Range(2.0f, 3.0f);
    // The rotation turns the throw into the gun's own axes, so the negative z of 2 to 3 sends it
    // backwards from wherever it points.
    body->AddForce(transform().rotation() * glm::vec3(sideways, upwards, backwards),
                   platform::ForceMode::VelocityChange);
    glm::vec3 spin;
    for (int axis = 0; axis < 3; ++axis) spin[axis] = platform::Random::Range(-8.0f, 8.0f);
    body->AddTorque(spin, platform::ForceMode::VelocityChange);
}

void GunController::OnDestroy() {
    if (!fireTween) return;
    // Takes the tween out of the manager's list, which would otherwise keep running it.
    fireTween->Stop();
    fireTween.reset();
}

void RegisterGunController() { platform::TypeRegistry::Get().Register<GunController>("GunController"); }
