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
    p.x = startPos.x;
    p.z = startPos.z;
    transform().SetLocalPosition(p);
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
        if (onTarget >= 1) transform().SetLocalRotation(startRot);
        else transform().SetRotation(platform::Nlerp(focusRootRot, parentRot, onTarget) * startRot);
        return;
    }
    const glm::vec3 from = parent ? parent->position() : transform().position();
    const glm::vec3 along = target->transform().position() - from;
    const glm::quat look = along == glm::vec3(0) ? parentRot : platform::LookRotation(along);
    if (onTarget >= 1) transform().SetRotation(look * startRot);
    else transform().SetRotation(platform::Nlerp(focusRootRot, look, onTarget) * startRot);
}
