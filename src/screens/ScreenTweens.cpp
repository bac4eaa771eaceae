/*
 * Gives the end-of-level screens one way to start tweens and to write to their elements. Both
 * Animate forms end in the longer one, which sets up a new tween and returns it so that the caller
 * can add to it, as the lose panel does with a start callback. The setters ignore null, so callers
 * can pass a reference's pointer without testing it. Nothing here keeps state between calls.
 */
#include "screens/ScreenTweens.h"

#include "platform/core/GameObject.h"
#include "platform/sdk/Vibration.h"
#include "services/SoundPlayer.h"

namespace screens {

using Kestrove::Ease;
using Kestrove::Tween;

std::shared_ptr<Tween> Animate(Ease ease, float delay, float seconds, float from, float to,
                               std::function<void(float)> update, std::function<void()> complete,
                               const platform::AnimationCurve* curve) {
    std::shared_ptr<Tween> t = Tween::New();
    t->SetEase(ease).SetDelay(delay).SetTime(seconds).SetStart(from).SetEnd(to);
    if (curve) t->SetCustomEase(*curve);
    // An empty function is not attached, since calling an empty std::function throws. The wrapper
    // drops the tween's second argument, which the screens do not use.
    if (update) t->SetOnUpdate([update = std::move(update)](float v, float) { update(v); });
    if (complete) t->SetOnComplete(std::move(complete));
    return t;
}

std::shared_ptr<Tween> Animate(const ScreenTween& tween, std::function<void(float)> update,
                               std::function<void()> complete, const platform::AnimationCurve* curve) {
    return Animate(tween.ease, tween.delay, tween.seconds, tween.from, tween.to, std::move(update), std::move(complete),
                   curve);
}

void ScreenTween::RegisterFields(platform::Fields<ScreenTween>& f) {
    f.Add("ease", &ScreenTween::ease);
    f.Add("delay", &ScreenTween::delay);
    f.Add("seconds", &ScreenTween::seconds);
    f.Add("from", &ScreenTween::from);
    f.Add("to", &ScreenTween::to);
}

// Sets no range, ease or update: just a timer that ends in a callback.
std::shared_ptr<Tween> After(float seconds, std::function<void()> complete) {
    std::shared_ptr<Tween> t = Tween::New();
    t->SetTime(seconds).SetOnComplete(std::move(complete));
    return t;
}

// Depth scale stays 1, so a scale of 0, 0 flattens the element only within the screen plane.
void SetScale(platform::Transform* t, float x, float y) {
    if (t) t->SetLocalScale({x, y, 1});
}

void SetTilt(platform::Transform* t, float degrees) {
    if (t) t->SetLocalEulerAngles({0, 0, degrees});
}

void SetAlpha(platform::Graphic* g, float a) {
    if (g) g->color.a = a;
}

void SetAlpha(platform::CanvasGroup* g, float a) {
    if (g) g->alpha = a;
}

void SetShown(platform::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

// Switches the whole object that owns the component, so its other components go with it.
void SetShown(platform::Component* c, bool shown) {
    if (c) c->gameObject().SetActive(shown);
}

void SetInteractable(platform::Button* b, bool on) {
    if (b) b->interactable = on;
}

void SetText(platform::Text* t, const std::string& text) {
    if (t) t->text = text;
}

void PlaySound(const std::string& name, float pitch, float volume) {
    if (SoundPlayer* s = SoundPlayer::instance.get()) s->play(name, pitch, volume);
}

// The pulse does not depend on the sound: it is sent even when there is no sound player.
void SoundAndPulse() {
    PlaySound("mousedown");
    platform::Vibration::Peek();
}

}  // namespace screens
