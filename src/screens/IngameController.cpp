/*
 * Drives the in-level HUD from two sides: kill and headshot events start the banner tweens, while
 * Update polls the player for path progress and runs down the combo window. Each banner goes
 * through a pop and then a fade, and its single tween pointer holds whichever phase is running, so
 * a later event can stop it. Update starts the combo fade once the window is over, whereas the
 * headshot fade is chained from the end of its pop. Awake makes the event subscriptions and
 * OnDestroy drops them.
 */
#include "screens/IngameController.h"

#include <algorithm>
#include <string>

#include "flow/GameController.h"
#include "game/GameData.h"
#include "game/GameEvents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Methods.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Strings.h"
#include "player/PlayerController.h"

using Kestrove::Ease;
using Kestrove::Tween;

namespace {

// A null element is skipped, so a HUD whose content lacks one still runs; the two helpers below do
// the same.
void SetUniformScale(platform::Transform* t, float s) {
    if (t) t->SetLocalScale({s, s, s});
}

void SetShown(platform::Transform* t, bool shown) {
    if (t) t->gameObject().SetActive(shown);
}

void SetGroupAlpha(platform::CanvasGroup* g, float a) {
    if (g) g->alpha = a;
}

}  // namespace

void IngameController::RegisterFields(platform::Fields<IngameController>& f) {
    f.Add("CurrentLevel", &IngameController::CurrentLevel);
    f.Add("NextLevel", &IngameController::NextLevel);
    f.Add("ProgressBar", &IngameController::ProgressBar);
    f.Add("ComboAmount", &IngameController::ComboAmount);
    f.Add("ComboAmountTransform", &IngameController::ComboAmountTransform);
    f.Add("ComboTransform", &IngameController::ComboTransform);
    f.Add("ComboCanvasGroup", &IngameController::ComboCanvasGroup);
    f.Add("HeadshotTransform", &IngameController::HeadshotTransform);
    f.Add("HeadshotCanvas", &IngameController::HeadshotCanvas);
    f.Add("elasticCurve", &IngameController::elasticCurve);
    f.Add("comboWindow", &IngameController::comboWindow);
    f.Add("comboPopSeconds", &IngameController::comboPopSeconds);
    f.Add("headshotPopSeconds", &IngameController::headshotPopSeconds);
    f.Add("popScale", &IngameController::popScale);
    f.Add("fadeDelay", &IngameController::fadeDelay);
    f.Add("fadeSeconds", &IngameController::fadeSeconds);
    f.Add("headshotTiltDegrees", &IngameController::headshotTiltDegrees);
}

void IngameController::RegisterMethods(platform::Methods<IngameController>& m) {
    m.Add("AddCombo", &IngameController::AddCombo);
    m.Add("DoHeadShot", &IngameController::DoHeadShot);
    m.Add("ResetUI", &IngameController::ResetUI);
}

void IngameController::Awake() {
    ShowLevelNumbers();
    platform::Ref<IngameController> self(this);
    // The handler tests its reference at each event, so a kill does nothing once the HUD no longer
    // resolves. OnDestroy needs the returned id to unsubscribe.
    killListener_ = events::Subscribe<events::EnemyKilled>([self](const events::EnemyKilled&) {
        if (IngameController* hud = self.get()) hud->AddCombo();
    });
    headshotListener_ = events::Subscribe<events::Headshot>([self](const events::Headshot&) {
        if (IngameController* hud = self.get()) hud->DoHeadShot();
    });
}

void IngameController::OnDestroy() {
    events::Unsubscribe(killListener_);
    events::Unsubscribe(headshotListener_);
}

// Zeroing the count matters as much as hiding the banner: Update starts a fade for a count of 2 or
// more whose window is over.
void IngameController::ResetUI() {
    ShowLevelNumbers();
    SetShown(HeadshotTransform.get(), false);
    SetShown(ComboTransform.get(), false);
    currentCombo = 0;
    comboTime = 0;
}

// A saved level of 4 reads as 5, with 6 as the next. The bar is emptied until UpdateProgress finds
// a player to read from.
void IngameController::ShowLevelNumbers() {
    // In 64 bits: the numbers shown are one and two past the saved level.
    const int64_t level = GameData::level;
    if (platform::Text* t = CurrentLevel.get()) t->text = std::to_string(level + 1);
    if (platform::Text* t = NextLevel.get()) t->text = std::to_string(level + 2);
    if (platform::Image* bar = ProgressBar.get()) bar->fillAmount = 0;
}

void IngameController::Update() {
    UpdateProgress();
    comboTime -= platform::Time::deltaTime();
    // A lone kill showed no banner, so its count is dropped without a fade when the window ends.
    // Otherwise two kills far apart would read 2X.
    if (currentCombo < 2) {
        if (comboTime <= 0 && currentCombo == 1) currentCombo = 0;
        return;
    }
    // A non-null comboTween means a pop or fade is still running. With the defaults the window
    // closes after 0.5 s but the pop lasts 0.56 s, so the fade has to wait until the pop clears
    // the pointer.
    if (comboTime <= 0 && !comboTween) StartComboFade();
}

void IngameController::UpdateProgress() {
    platform::Image* bar = ProgressBar.get();
    PlayerController* player = PlayerController::instance.get();
    // With no player the bar keeps its last fill.
    if (!bar || !player) return;
    // A level without a path has nothing to show yet; an empty bar rather than NaN.
    float progress = player->PathSize > 0 ? player->PathProgress / player->PathSize : 0.0f;
    bar->fillAmount = std::clamp(progress, 0.0f, 1.0f);
}

// The count stays in place through the delay and the fade, so a kill in that time stops this tween
// in AddCombo and turns, say, 3X into 4X.
void IngameController::StartComboFade() {
    platform::Ref<IngameController> self(this);
    comboTween = Tween::New();
    comboTween->SetEase(Ease::InQuad)
        .SetDelay(fadeDelay)
        .SetTime(fadeSeconds)
        .SetStart(1)
        .SetEnd(0)
        .SetOnUpdate([self](float v, float) { SetGroupAlpha(self->ComboCanvasGroup.get(), v); })
        .SetOnComplete([self] {
            // Both are cleared together: a count left at 2 or more beside a null tween would make
            // the next Update start another fade.
            self->currentCombo = 0;
            self->comboTween.reset();
        });
}

void IngameController::AddCombo() {
    currentCombo += 1;
    // Each kill reopens the full window instead of adding to it: at 0.5 s, a third kill 0.4 s
    // after the second still counts, however long ago the first was.
    comboTime = comboWindow;
    if (currentCombo < 2) return;
    if (platform::Text* t = ComboAmount.get()) t->text = std::to_string(currentCombo) + "X";
    SetShown(ComboTransform.get(), true);
    // An interrupted fade may have left the group partly transparent, so it must be opaque again
    // before the pop.
    SetGroupAlpha(ComboCanvasGroup.get(), 1);
    SetUniformScale(ComboAmountTransform.get(), popScale);
    // A stopped fade runs no completion, so the count carries on from here.
    if (comboTween) comboTween->Stop();
    platform::Ref<IngameController> self(this);
    comboTween = Tween::New();
    comboTween->SetEase(Ease::Custom)
        .SetCustomEase(elasticCurve)
        .SetTime(comboPopSeconds)
        .SetStart(0)
        .SetEnd(1)
        .SetOnUpdate([self](float v, float) {
            // Maps the curve's 0 to 1 onto popScale down to 1. With 1.2, v = 0 gives 1.2, v = 0.5
            // gives 1.1, and an overshoot to v = 1.1 gives 0.98, slightly under full size.
            SetUniformScale(self->ComboAmountTransform.get(), self->popScale - (self->popScale - 1) * v);
        })
        .SetOnComplete([self] { self->comboTween.reset(); });
}

void IngameController::DoHeadShot() {
    platform::RectTransform* banner = HeadshotTransform.get();
    if (!banner) return;
    if (banner->gameObject().activeSelf()) {
        // The pop is never cut short; the next headshot shows the count that was missed here.
        if (!canCancelHeadshot) return;
        if (headshotTween) headshotTween->Stop();
    }
    GameController* gc = GameController::instance.get();
    // The total is read from the game controller, not counted here, which is why a skipped banner
    // loses nothing. Without a controller it shows 0.
    float count = gc ? gc->headShoot : 0.0f;
    if (platform::Text* label = banner->gameObject().GetComponentInChildren<platform::Text>(true))
        label->text = platform::Strings::Format("hud.headshot", count);
    float tilt = platform::Random::Range(-headshotTiltDegrees, headshotTiltDegrees);
    banner->SetLocalEulerAngles({0, 0, tilt});
    makeHeadShotTween();
}

// With the defaults a full run is 0.28 s of pop, 0.3 s of wait and 0.5 s of fade, 1.08 s in all;
// DoHeadShot is refused only during the pop.
void IngameController::makeHeadShotTween() {
    canCancelHeadshot = false;
    SetShown(HeadshotTransform.get(), true);
    SetGroupAlpha(HeadshotCanvas.get(), 1);
    SetUniformScale(HeadshotTransform.get(), popScale);
    platform::Ref<IngameController> self(this);
    headshotTween = Tween::New();
    headshotTween->SetEase(Ease::Custom)
        .SetCustomEase(elasticCurve)
        .SetTime(headshotPopSeconds)
        .SetStart(0)
        .SetEnd(1)
        .SetOnUpdate([self](float v, float) {
            SetUniformScale(self->HeadshotTransform.get(), self->popScale - (self->popScale - 1) * v);
        })
        .SetOnComplete([self] { self->StartHeadshotFade(); });
}

void IngameController::StartHeadshotFade() {
    canCancelHeadshot = true;
    // Settles the scale at exactly 1, whatever value the curve ended on.
    SetUniformScale(HeadshotTransform.get(), 1);
    platform::Ref<IngameController> self(this);
    // Takes the finished pop's place in headshotTween, so DoHeadShot stops the fade when a new
    // headshot interrupts it.
    headshotTween = Tween::New();
    headshotTween->SetEase(Ease::InQuad)
        .SetDelay(fadeDelay)
        .SetTime(fadeSeconds)
        .SetStart(1)
        .SetEnd(0)
        .SetOnUpdate([self](float v, float) { SetGroupAlpha(self->HeadshotCanvas.get(), v); })
        .SetOnComplete([self] {
            SetShown(self->HeadshotTransform.get(), false);
            self->headshotTween.reset();
        });
}

void RegisterIngameController() { platform::TypeRegistry::Get().Register<IngameController>("IngameController"); }
