/*
 * Runs the level-failed panel from its opening to the retry press. Enabling it announces that the
 * level is covered, sets the texts and starts three independent tweens whose delays alone put them
 * in sequence. The retry button stays hidden until its own tween starts, and pressing it restarts
 * the game and deactivates the panel. OnDisable undoes what OnEnable announced and opened, so the
 * two must stay paired. Calls to the bridge are skipped when there is none.
 */
#include "screens/LoseController.h"

#include <string>

#include "flow/GameController.h"
#include "game/GameData.h"
#include "game/GameEvents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Methods.h"
#include "platform/core/TypeRegistry.h"
#include "platform/sdk/PublisherStats.h"
#include "platform/ui/Strings.h"
#include "screens/ScreenTweens.h"
#include "services/DNZQManager.h"

using Kestrove::Ease;
using platform::Ref;

namespace {

void RequestFailPlaque() {
    if (DNZQManager* bridge = DNZQManager::instance.get()) bridge->OnShowAdPlaque("level_fail", GameData::level);
}

}  // namespace

// The three ScreenTween members are registered as well, so content can retime the opening without
// a code change.
void LoseController::RegisterFields(platform::Fields<LoseController>& f) {
    f.Add("overlay", &LoseController::overlay);
    f.Add("FailTextTransform", &LoseController::FailTextTransform);
    f.Add("RetryTransform", &LoseController::RetryTransform);
    f.Add("RetryButton", &LoseController::RetryButton);
    f.Add("ElasticCurve", &LoseController::ElasticCurve);
    f.Add("reasonText", &LoseController::reasonText);
    f.Add("hintText", &LoseController::hintText);
    f.Add("overlayFade", &LoseController::overlayFade);
    f.Add("titleGrow", &LoseController::titleGrow);
    f.Add("retryGrow", &LoseController::retryGrow);
}

void LoseController::RegisterMethods(platform::Methods<LoseController>& m) {
    m.Add("RetryLevel", &LoseController::RetryLevel);
}

void LoseController::ShowReason(LoseReason reason) {
    // Anything but HostageHit gets the enemy texts, including the None that OnEnable passes when
    // there is no game controller.
    const bool hostage = reason == LoseReason::HostageHit;
    if (platform::Text* t = reasonText.get())
        t->text = platform::Strings::Get(hostage ? "lose.reason_hostage" : "lose.reason_enemy");
    if (platform::Text* t = hintText.get())
        t->text = platform::Strings::Get(hostage ? "lose.hint_hostage" : "lose.hint_enemy");
}

void LoseController::OnEnable() {
    events::Publish(events::LevelCovered{true});
    Ref<LoseController> self(this);
    GameController* gc = GameController::instance.get();
    ShowReason(gc ? gc->loseReason : LoseReason::None);
    // Start values are written by hand because the delayed tweens have not set them yet; without
    // this a reopened panel would show its old, settled look first.
    screens::SetAlpha(overlay.get(), 0);
    screens::Animate(overlayFade, [self](float v) { screens::SetAlpha(self->overlay.get(), v); });
    screens::SetScale(FailTextTransform.get(), 1, 0);
    // With the defaults the overlay darkens until 0.35 s, the title unfolds from 1.1 to 1.5 s and
    // the button grows from 1.7 to 2.4 s. The completion sets the scale to exactly 1, whatever the
    // curve ends on.
    screens::Animate(
        titleGrow, [self](float v) { screens::SetScale(self->FailTextTransform.get(), 1, v); },
        [self] { screens::SetScale(self->FailTextTransform.get(), 1, 1); }, &ElasticCurve);
    screens::SetScale(RetryTransform.get(), 0, 0);
    screens::SetShown(RetryButton.get(), false);
    auto grow = screens::Animate(
        retryGrow, [self](float v) { screens::SetScale(self->RetryTransform.get(), v, v); },
        [self] { screens::SetScale(self->RetryTransform.get(), 1, 1); }, &ElasticCurve);
    grow->SetOnStart([self] {
        screens::SetShown(self->RetryButton.get(), true);
        // RetryLevel switches the button off, so each opening has to switch it on again.
        screens::SetInteractable(self->RetryButton.get(), true);
    });
    DNZQManager* bridge = DNZQManager::instance.get();
    // This test and the opposite one in RetryLevel split the channels between them, so a loss
    // followed by a retry asks for the plaque once, not twice.
    if (bridge && bridge->GetChannel("oppo")) RequestFailPlaque();
    // The bottom native advertisement needs the bridge; without one there is nothing to open.
    if (bridge) bridge->OnShowMSG("load_msg");
}

void LoseController::OnDisable() {
    events::Publish(events::LevelCovered{false});
    if (DNZQManager* bridge = DNZQManager::instance.get()) bridge->OnHideMSG("load_msg");
}

void LoseController::RetryLevel() {
    DNZQManager* bridge = DNZQManager::instance.get();
    if (bridge && !bridge->GetChannel("oppo")) RequestFailPlaque();
    // Switched off before the restart, so a second press cannot restart the level again.
    screens::SetInteractable(RetryButton.get(), false);
    if (GameController* gc = GameController::instance.get()) gc->RestartGame();
    gameObject().SetActive(false);
    screens::SoundAndPulse();
    platform::PublisherStats::Custom("self_InGame",
                                     {{"level", std::to_string(GameData::level)}, {"result", "0"}, {"again", "0"}});
}

void RegisterLoseController() { platform::TypeRegistry::Get().Register<LoseController>("LoseController"); }
