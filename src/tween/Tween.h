#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/anim/Curve.h"
#include "platform/core/Ref.h"

namespace platform {
template <class E>
struct EnumNames;
}

namespace Kestrove {

class TweenManager;

enum class Ease : int32_t {
    None = 0,
    Custom = 1,
    Linear = 2,
    InQuad = 3,
    OutQuad = 4,
    InOutQuad = 5,
    InCubic = 6,
    OutCubic = 7,
    InOutCubic = 8,
    Exponential = 9,
};

}  // namespace Kestrove

template <>
struct platform::EnumNames<Kestrove::Ease> {
    static std::vector<std::pair<const char*, Kestrove::Ease>> values() {
        using Kestrove::Ease;
        return {{"None", Ease::None},
                {"Custom", Ease::Custom},
                {"Linear", Ease::Linear},
                {"InQuad", Ease::InQuad},
                {"OutQuad", Ease::OutQuad},
                {"InOutQuad", Ease::InOutQuad},
                {"InCubic", Ease::InCubic},
                {"OutCubic", Ease::OutCubic},
                {"InOutCubic", Ease::InOutCubic},
                {"Exponential", Ease::Exponential}};
    }
};

namespace Kestrove {

/// The value between `start` and `end` at `t` (0 to 1) shaped by `ease`, as a tween computes it;
/// `curve` shapes Ease::Custom (without one the value is 0). For effects that ease by hand.
float Evaluate(Ease ease, float start, float end, float t, const platform::AnimationCurve* curve = nullptr);

/// A one-shot timer that runs one float from `start` to `end` over `maxTime` seconds after `delay`,
/// shaped by an ease, reporting through callbacks. Created running (registered with the manager);
/// it cannot be restarted. Keep the pointer only if it may have to be stopped early.
///   Tween::New()->SetEase(Ease::OutQuad).SetTime(0.3f).SetOnUpdate([=](float v, float) { ... });
class Tween {
public:
    using Callback = std::function<void()>;
    using UpdateCallback = std::function<void(float value, float time)>;

    /// Makes a tween with the defaults and registers it with the manager at once (making a
    /// manager first, with an error line, when there is none).
    static std::shared_ptr<Tween> New();

    Tween& SetStart(float value);
    Tween& SetEnd(float value);
    /// Seconds after the delay.
    Tween& SetTime(float value);
    Tween& SetDelay(float value);
    Tween& SetEase(Ease value);
    Tween& SetOnStart(Callback callback);
    Tween& SetOnUpdate(UpdateCallback callback);
    Tween& SetOnComplete(Callback callback);
    /// Runs on real (unscaled) frame time, so it keeps going while the game speed is 0.
    Tween& SetIgnoreGameSpeed(bool value);
    /// The curve maps normalised time 0..1 to the fraction of the way from start to end.
    Tween& SetCustomEase(platform::AnimationCurve curve);
    Tween& SetDestroyOnLoad(bool value);
    Tween& SetPause(bool value);
    bool GetDestroyOnLoad() const { return destroyOnLoad; }

    /// The eased value at normalised time `nTime`.
    float GetValue(float nTime) const;
    /// Leaves the list of the manager it was made with; no callback runs and it never updates again.
    void Stop();
    /// One frame of this tween; run only by the manager's pass.
    void Update(bool debug);

    Callback OnStart;
    UpdateCallback OnUpdate;
    Callback OnComplete;
    float start = 0;
    float end = 1;
    std::optional<platform::AnimationCurve> customEase;
    Ease ease = Ease::None;
    float delay = 0;
    float maxTime = 1;
    float currentTime = 0;
    bool paused = false;
    bool ignoreGameSpeed = false;
    bool destroyOnLoad = true;

private:
    Tween() = default;
    void Step();
    bool stopped_ = false;
    /// The manager whose list holds this tween (the current one when it was made).
    platform::Ref<TweenManager> manager_;
};

}  // namespace Kestrove
