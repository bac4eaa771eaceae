#include "player/CameraController.h"

#include <algorithm>
#include <cmath>

#include "game/GameData.h"
#include "game/GameFlow.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/time/Clocks.h"
#include "tween/Tween.h"

platform::Ref<CameraController> CameraController::instance;

void CameraController::RegisterFields(platform::Fields<CameraController>& f) {
    f.Add("screenShakeTimer", &CameraController::screenShakeTimer);
    f.Add("onTarget", &CameraController::onTarget);
    f.Add("active", &CameraController::active);
    f.Add("lookAheadDistance", &CameraController::lookAheadDistance);
}

void CameraController::Awake() {
    if (!instance) instance = this;
}

void CameraController::Start() {
    startPos = transform().localPosition();
    startRot = transform().localRotation();
}

void CameraController::LateUpdate() {
    ShakeStep();
    PunchStep();
    if (active) FocusStep();
}

void CameraController::OnDisable() { CancelInvoke(); }

void CameraController::OnDestroy() {
    CancelInvoke();
    if (instance.get() == this) instance.reset();
}

void CameraController::UpdateScreenShake(float newScreenShakeTime) {
    if (newScreenShakeTime > screenShakeTimer) screenShakeTimer = newScreenShakeTime;
}

void CameraController::StopScreenShake() {
    screenShakeTimer = 0;
    appliedPunch_ = glm::vec3(0);
    transform().SetLocalPositionAndRotation(startPos, startRot);
}

void CameraController::UpdateEffects() { ShakeStep(); }

float CameraController::ClockDeltaTime() const {
    const GameFlow* flow = GameFlow::Current();
    const float scale = flow ? platform::Clocks::Get().TimeScale(flow->PlayerClockKey()) : 1;
    return platform::Time::deltaTime() * scale;
}

void CameraController::ShakeStep() {
    if (screenShakeTimer == 0) return;
    // The offsets add up frame by frame like a random walk, whose spread grows with the square
    // root of the number of steps: scaled by the root of the frame's count of 1/60-s steps, and
    // with the strength taken in the middle of those steps, a shake carries the camera as far at
    // 15 fps as at 240 (at 60 both are as written).
    const float dt = std::max(ClockDeltaTime(), 0.0f);
    const float steps = dt * 60;
    const float at = screenShakeTimer - 0.5f * std::max(dt - 1.0f / 60, 0.0f);
    const float strength = std::pow(std::max(at, 0.0f), 1.25f);
    // The setting counts in tenths and only whole steps of 10 shake at all.
    const float multiplier = static_cast<float>((GameData::screenShake / 10) * 4);
    const float a = std::abs(platform::Random::Range(-1.0f, 1.0f) * strength * multiplier / 1.4f) * std::sqrt(steps);
    const glm::vec3 offset{platform::Random::Range(-a, a), platform::Random::Range(-a, a), 0};
    transform().SetLocalPosition(transform().localPosition() + offset);
    screenShakeTimer -= dt;
    // At exactly 0 the step above would never run again, leaving the camera off its rest pose.
    if (screenShakeTimer <= 0) EndShake();
}

void CameraController::EndShake() {
    if (active) {
        StopScreenShake();
        return;
    }
    // Once the player is dead, the death tweens own the camera's height and pitch: snapping them
    // back to the rest pose would pop the camera up and level for a frame. Only the sideways
    // offsets of the shake are taken back.
    screenShakeTimer = 0;
    glm::vec3 p = transform().localPosition();
    p.x = startPos.x + appliedPunch_.x;
    p.z = startPos.z + appliedPunch_.z;
    transform().SetLocalPosition(p);
}

void CameraController::SetPunch(const glm::vec3& offset) { punch_ = offset; }

void CameraController::PunchStep() {
    // Once the player is dead the death tweens own the camera's pose: the punch is only taken back.
    const platform::Transform* parent = transform().parent();
    const glm::vec3 wanted = !active ? glm::vec3(0) : parent ? parent->InverseTransformDirection(punch_) : punch_;
    if (wanted == appliedPunch_) return;
    const bool resting = active && screenShakeTimer == 0 && wanted == glm::vec3(0);
    // Back from a punch with no shake running, the camera goes to its rest position exactly, not
    // to what rounding leaves of adding and taking off the same offset.
    transform().SetLocalPosition(resting ? startPos : transform().localPosition() + wanted - appliedPunch_);
    appliedPunch_ = wanted;
}

void CameraController::SetLookAhead(const glm::vec3& point, float weight) {
    lookAheadPoint_ = point;
    lookAheadWeight_ = std::clamp(weight, 0.0f, 1.0f);
}

glm::quat CameraController::LookAheadTurn() const {
    const glm::quat none(1, 0, 0, 0);
    const platform::Transform* parent = transform().parent();
    if (lookAheadDistance <= 0 || lookAheadWeight_ <= 0 || !parent) return none;
    // Only the heading turns: the rig keeps its own pitch and roll.
    glm::vec3 along = parent->forward();
    glm::vec3 toward = lookAheadPoint_ - parent->position();
    along.y = toward.y = 0;
    if (glm::length(along) < 1e-4f || glm::length(toward) < 1e-4f) return none;
    along = glm::normalize(along);
    toward = glm::normalize(toward);
    const float angle = std::atan2(glm::cross(along, toward).y, glm::dot(along, toward)) * lookAheadWeight_;
    // Looking along the rig (standing at a stop, on a straight) is the rest pose itself.
    if (std::abs(angle) < kLookAheadNoTurn) return none;
    return glm::angleAxis(angle, platform::kUp);
}

void CameraController::SetFocusTarget(platform::Ref<platform::GameObject> value) {
    if (value != focusTarget_) StartFocusBlend();
    focusTarget_ = value;
}

void CameraController::StartFocusBlend() {
    // One blend at a time, from where the camera looks now: two running at once would each write
    // their own weight, and the camera would jump between them.
    if (focusTween) focusTween->Stop();
    onTarget = 0;
    focusRootRot = transform().rotation() * glm::inverse(startRot);
    const platform::Ref<CameraController> self(this);
    std::shared_ptr<Kestrove::Tween> tween = Kestrove::Tween::New();
    tween->SetEase(Kestrove::Ease::OutQuad)
        .SetTime(kFocusBlendSeconds)
        .SetStart(0)
        .SetEnd(1)
        .SetOnUpdate([self](float v, float) {
            if (CameraController* c = self.get()) c->onTarget = v;
        })
        .SetOnComplete([self] {
            CameraController* c = self.get();
            if (!c) return;
            c->onTarget = 1;
            c->focusTween.reset();
        });
    focusTween = tween;
}

void CameraController::FocusStep() {
    const platform::Transform* parent = transform().parent();
    const glm::quat parentRot = parent ? parent->rotation() : glm::quat(1, 0, 0, 0);
    const platform::GameObject* target = focusTarget_.get();
    if (!target) {
        const glm::quat turn = LookAheadTurn();
        const glm::quat rest = turn * parentRot;
        // Without a look-ahead turn the rest pose is taken exactly, not through the rig's rotation.
        if (onTarget >= 1 && turn == glm::quat(1, 0, 0, 0)) transform().SetLocalRotation(startRot);
        else if (onTarget >= 1) transform().SetRotation(rest * startRot);
        else transform().SetRotation(platform::Nlerp(focusRootRot, rest, onTarget) * startRot);
        return;
    }
    const glm::vec3 from = parent ? parent->position() : transform().position();
    const glm::vec3 along = target->transform().position() - from;
    const glm::quat look = along == glm::vec3(0) ? parentRot : platform::LookRotation(along);
    if (onTarget >= 1) transform().SetRotation(look * startRot);
    else transform().SetRotation(platform::Nlerp(focusRootRot, look, onTarget) * startRot);
}
