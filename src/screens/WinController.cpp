/*
 * Opens and closes the level-complete panel. Enabling it announces that the level is covered,
 * resets the overlay, ribbon and title and starts their tweens, then schedules the continue
 * button, which stays hidden until its own tween starts. Pressing the button loads the level and
 * deactivates the panel; disabling announces that the level is uncovered. The opening itself is a
 * separate value type, so another screen can play it with its own parts.
 */
#include "screens/WinController.h"

#include "flow/GameController.h"
#include "game/GameData.h"
#include "game/GameEvents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Methods.h"
#include "platform/core/TypeRegistry.h"
#include "screens/ScreenTweens.h"

using Kestrove::Ease;
using platform::Ref;

void WinController::RegisterFields(platform::Fields<WinController>& f) {
    f.Add("overlay", &WinController::overlay);
    f.Add("WinTextTransform", &WinController::WinTextTransform);
    f.Add("BannerTransform", &WinController::BannerTransform);
    f.Add("ContinueTransform", &WinController::ContinueTransform);
    f.Add("ContinueButton", &WinController::ContinueButton);
    f.Add("ElasticCurve", &WinController::ElasticCurve);
    f.Add("opening", &WinController::opening);
    f.Add("continueGrow", &WinController::continueGrow);
}

void WinController::RegisterMethods(platform::Methods<WinController>& m) {
    m.Add("ContinueGame", &WinController::ContinueGame);
}

// Has to run before Play: the tweens can wait out a delay, and the parts would meanwhile stand in
// the pose left by the last showing.
void WinOpening::Reset() const {
    screens::SetAlpha(overlay.get(), 0);
    screens::SetTilt(banner.get(), -10);
    screens::SetScale(banner.get(), 1, 0);
    screens::SetScale(title.get(), 1, 0);
}

void WinOpening::Play() const {
    // The callbacks hold their own Refs because the WinOpening is a local of OnEnable and is gone
    // before the tweens end.
    Ref<platform::Image> o = overlay;
    Ref<platform::RectTransform> b = banner;
    Ref<platform::RectTransform> t = title;
    screens::Animate(times.overlay, [o](float v) { screens::SetAlpha(o.get(), v); });
    screens::Animate(
        times.banner,
        [b](float v) {
            // Tilt and height share one value: 0.5 gives a tilt of 5 at half height, while an
            // elastic overshoot to 1.1 gives -1 at height 1.1.
            screens::SetTilt(b.get(), 10 - 10 * v);
            screens::SetScale(b.get(), 1, v);
        },
        [b] {
            // Settles the exact final pose, whatever value the custom curve ends on.
            screens::SetTilt(b.get(), 0);
            screens::SetScale(b.get(), 1, 1);
        },
        elastic);
    screens::Animate(
        times.title, [t](float v) { screens::SetScale(t.get(), 1, v); }, [t] { screens::SetScale(t.get(), 1, 1); });
}

void WinController::OnEnable() {
    events::Publish(events::LevelCovered{true});
    WinOpening open{overlay, BannerTransform, WinTextTransform, &ElasticCurve, opening};
    open.Reset();
    open.Play();
    screens::SetScale(ContinueTransform.get(), 0, 0);
    screens::SetShown(ContinueButton.get(), false);
    Ref<WinController> self(this);
    auto grow = screens::Animate(
        continueGrow, [self](float v) { screens::SetScale(self->ContinueTransform.get(), v, v); },
        [self] { screens::SetScale(self->ContinueTransform.get(), 1, 1); }, &ElasticCurve);
    // Showing the button only now keeps it from being pressed during the pause. It is made
    // interactable again because ContinueGame switched that off at the previous showing.
    grow->SetOnStart([self] {
        screens::SetShown(self->ContinueButton.get(), true);
        screens::SetInteractable(self->ContinueButton.get(), true);
    });
}

void WinController::OnDisable() { events::Publish(events::LevelCovered{false}); }

void WinController::ContinueGame() {
    // Switched off first so that a second tap cannot load the level twice. Without a game
    // controller the panel still hides.
    screens::SetInteractable(ContinueButton.get(), false);
    if (GameController* gc = GameController::instance.get()) gc->LoadLevel(GameData::level);
    gameObject().SetActive(false);
}

void WinOpeningTimes::RegisterFields(platform::Fields<WinOpeningTimes>& f) {
    f.Add("overlay", &WinOpeningTimes::overlay);
    f.Add("banner", &WinOpeningTimes::banner);
    f.Add("title", &WinOpeningTimes::title);
}

void RegisterWinController() { platform::TypeRegistry::Get().Register<WinController>("WinController"); }
