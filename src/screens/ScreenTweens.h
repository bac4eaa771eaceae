#pragma once
#include <functional>
#include <memory>

#include "platform/anim/Curve.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "tween/Tween.h"

/// Small pieces the end-of-level screens share: tweens told the way the screens are described
/// (ease, delay, duration, from, to) and null-safe setters for the elements they animate, since a
/// screen's references are content and may be missing.
namespace screens {

/// One tween of a screen as its template sets it: `ease` (Custom: the screen's curve) from `from`
/// to `to` over `seconds`, after `delay`.
struct ScreenTween {
    Kestrove::Ease ease = Kestrove::Ease::OutQuad;
    float delay = 0;
    float seconds = 0.2f;
    float from = 0;
    float to = 1;
    static void RegisterFields(platform::Fields<ScreenTween>& f);
};

/// A tween on scaled game time. `curve` is used only with Ease::Custom.
std::shared_ptr<Kestrove::Tween> Animate(Kestrove::Ease ease, float delay, float seconds, float from, float to,
                                         std::function<void(float)> update, std::function<void()> complete = {},
                                         const platform::AnimationCurve* curve = nullptr);
/// The same, told by a template's tween.
std::shared_ptr<Kestrove::Tween> Animate(const ScreenTween& tween, std::function<void(float)> update,
                                         std::function<void()> complete = {},
                                         const platform::AnimationCurve* curve = nullptr);
/// A tween used only for its completion after `seconds`.
std::shared_ptr<Kestrove::Tween> After(float seconds, std::function<void()> complete);

void SetScale(platform::Transform* t, float x, float y);
/// Rotation about the axis out of the screen, in degrees.
void SetTilt(platform::Transform* t, float degrees);
/// Keeps red, green and blue.
void SetAlpha(platform::Graphic* g, float a);
void SetAlpha(platform::CanvasGroup* g, float a);
void SetShown(platform::GameObject* go, bool shown);
void SetShown(platform::Component* c, bool shown);
void SetInteractable(platform::Button* b, bool on);
void SetText(platform::Text* t, const std::string& text);

/// "mousedown" at pitch 1 and volume 1, and the peek haptic pattern: every screen button's press.
void SoundAndPulse();
/// Plays a sound through the game's sound player, when there is one.
void PlaySound(const std::string& name, float pitch = 1, float volume = 1);

}  // namespace screens
