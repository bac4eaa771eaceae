#include "tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "tween/TweenManager.h"

namespace Kestrove {

std::shared_ptr<Tween> Tween::New() {
    std::shared_ptr<Tween> t(new Tween());
    if (!TweenManager::instance) {
        platform::Log::Error("Attempted to make Tween without a TweenManager, so making one first");
        platform::GameObject::Create("TweenManager")->AddComponent<TweenManager>();
    }
    TweenManager::instance->tweens.push_back(t);
    t->manager_ = TweenManager::instance;
    return t;
}

Tween& Tween::SetStart(float value) {
    start = value;
    return *this;
}
Tween& Tween::SetEnd(float value) {
    end = value;
    return *this;
}
Tween& Tween::SetTime(float value) {
    maxTime = value;
    return *this;
}
Tween& Tween::SetDelay(float value) {
    delay = value;
    return *this;
}
Tween& Tween::SetEase(Ease value) {
    ease = value;
    return *this;
}
Tween& Tween::SetOnStart(Callback callback) {
    OnStart = std::move(callback);
    return *this;
}
Tween& Tween::SetOnUpdate(UpdateCallback callback) {
    OnUpdate = std::move(callback);
    return *this;
}
Tween& Tween::SetOnComplete(Callback callback) {
    OnComplete = std::move(callback);
    return *this;
}
Tween& Tween::SetIgnoreGameSpeed(bool value) {
    ignoreGameSpeed = value;
    return *this;
}
Tween& Tween::SetCustomEase(platform::AnimationCurve curve) {
    customEase = std::move(curve);
    return *this;
}
Tween& Tween::SetDestroyOnLoad(bool value) {
    destroyOnLoad = value;
    return *this;
}
Tween& Tween::SetPause(bool value) {
    paused = value;
    return *this;
}

float Evaluate(Ease ease, float start, float end, float t, const platform::AnimationCurve* curve) {
    // A duration of 0 over an elapsed 0, or bad content, must not reach the ease or its curve.
    if (std::isnan(t)) t = 0;
    const float d = end - start;
    switch (ease) {
        case Ease::Custom: return curve ? start + d * curve->Evaluate(t) : 0.0f;
        case Ease::Linear: return start + d * t;
        case Ease::InQuad: return start + d * t * t;
        case Ease::OutQuad: return start + d * t * t * (2.0f - t);
        case Ease::InOutQuad: {
            float u = 2.0f * t;
            if (u < 1.0f) return start + (d / 2.0f) * u * u;
            float v = u - 1.0f;
            return start - (d / 2.0f) * (v * (v - 2.0f) - 1.0f);
        }
        case Ease::InCubic: return start + d * t * t * t;
        case Ease::OutCubic: return start + d * t * t * t * (2.0f - t);
        case Ease::InOutCubic: {
            float u = 2.0f * t;
            if (u < 1.0f) return start + (d / 2.0f) * u * u * u;
            float v = u - 2.0f;
            return start + (d / 2.0f) * (v * v * v + 2.0f);
        }
        case Ease::Exponential: return start + d * (1.0f - std::exp(-4.0f * t)) / 0.9816844f;
        case Ease::None:
        default: return 0.0f;
    }
}

float Tween::GetValue(float t) const { return Evaluate(ease, start, end, t, customEase ? &*customEase : nullptr); }

void Tween::Stop() {
    stopped_ = true;
    // The list it is in is that of the manager it was made with, which may no longer be the
    // current one: taken out of any other list, it would stay frozen in its own.
    TweenManager* m = manager_.get();
    if (!m) return;
    auto& list = m->tweens;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it != list.end()) list.erase(it);
}

void Tween::Step() {
    // A callback that stops its own tween ends this update too: a stopped tween calls nothing more,
    // not even OnComplete on what would have been its last frame.
    if (currentTime == 0.0f && OnStart) OnStart();
    if (stopped_) return;
    if (!paused) {
        float frame = ignoreGameSpeed ? platform::Time::unscaledDeltaTime() : platform::Time::deltaTime();
        // One bad frame time would stay in the clock for good and the tween would never end.
        if (std::isfinite(frame)) currentTime += frame;
        float elapsed = currentTime - delay;
        if (elapsed > 0.0f && OnUpdate) OnUpdate(GetValue(std::clamp(elapsed / maxTime, 0.0f, 1.0f)), elapsed);
        if (stopped_) return;
    }
    if (currentTime >= maxTime + delay - std::numeric_limits<float>::denorm_min()) {
        if (OnComplete) OnComplete();
        Stop();
    }
}

void Tween::Update(bool debug) {
    try {
        Step();
    } catch (...) {
        // A callback that touches what its scene took with it must not take other tweens down.
        if (debug) platform::Log::Debug("Caught An Exception in a tween, so it's being stopped.");
        Stop();
    }
}

}  // namespace Kestrove
