/*
 * Runs one showing of the offline-earnings panel, from computing the amount to hiding the panel.
 * OnEnable fixes both amounts and starts the opening tweens; a button then pays, restarts the
 * offline timer, saves, and hands over to Collected, which plays the fountain and closes the
 * panel. The collected_ flag is shared by both payment paths, so a showing pays once even if an
 * advertisement's reward arrives late. While a reward is awaited, Update counts frames without a
 * video so that the buttons can come back.
 */
#include "economy/EarningsController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "economy/EpochSeconds.h"
#include "effects/CoinFountain.h"
#include "flow/GameController.h"
#include "game/GameData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Methods.h"
#include "platform/sdk/PublisherAds.h"
#include "platform/sdk/Vibration.h"
#include "screens/CoinCounter.h"
#include "services/DNZQManager.h"
#include "services/SoundPlayer.h"
#include "tween/Tween.h"

using Kestrove::Ease;
using Kestrove::Tween;
using platform::Ref;

namespace {

// The readiness check, the showing and the open check all use this key, so they refer to the same
// advertisement.
constexpr const char* kAdKey = "out_mfzs";
constexpr float kOverlayAlpha = 0.86f;
constexpr int32_t kBaseCoins = 100;
// The cap includes the base: at most 1500 accrued coins are added to the 100, and the tripled
// amount tops out at 4800.
constexpr int32_t kMaxCoins = 1600;
// Long enough for the SDK to deliver the outcome of a video that has just closed.
constexpr int kFramesBeforeGivingUpOnAd = 10;

void Play(const char* name, float pitch, float volume) {
    if (SoundPlayer* s = SoundPlayer::instance.get()) s->play(name, pitch, volume);
}

void SetAlpha(platform::Graphic* g, float a) {
    if (g) g->color.a = a;
}

void SetScale(platform::RectTransform* t, float v) {
    if (t) t->SetLocalScale({v, v, 1});
}

}  // namespace

void EarningsController::RegisterFields(platform::Fields<EarningsController>& f) {
    f.Add("earningsCooldown", &EarningsController::earningsCooldown);
    f.Add("overlay", &EarningsController::overlay);
    f.Add("ElasticCurve", &EarningsController::ElasticCurve);
    f.Add("EarningsText", &EarningsController::EarningsText);
    f.Add("collectCoinsText", &EarningsController::collectCoinsText);
    f.Add("RVCoinsText", &EarningsController::RVCoinsText);
    f.Add("collectButton", &EarningsController::collectButton);
    f.Add("rvButton", &EarningsController::rvButton);
    f.Add("ButtonsGroup", &EarningsController::ButtonsGroup);
    f.Add("rewardFountain", &EarningsController::rewardFountain);
    f.Add("coinBarPosition", &EarningsController::coinBarPosition);
}

void EarningsController::RegisterMethods(platform::Methods<EarningsController>& m) {
    m.Add("doNormalCoins", &EarningsController::doNormalCoins);
    m.Add("doTripleCoins", &EarningsController::doTripleCoins);
    m.Add("CloseMenu", &EarningsController::CloseMenu);
    m.Add("ResetIU", &EarningsController::ResetIU);
}

// The limit is inclusive: with the default cool-down of 180, 179 seconds gives false and 180 gives
// true.
bool EarningsController::hasOfflineEarnings() const {
    if (GameData::level == 0) return false;
    int32_t elapsed = WrappedDifference(SecondsSinceEpoch(), GameData::earningsTime);
    return elapsed >= earningsCooldown;
}

int32_t EarningsController::getEarningsValue() const {
    int32_t elapsed = WrappedDifference(SecondsSinceEpoch(), GameData::earningsTime);
    // Single precision on purpose: the amounts players have always been paid come from it.
    float perMinute = static_cast<float>(GameData::upgradeOffline + 3);
    // Part minutes count, because rounding down happens only after the multiplication. At offline
    // level 0, 90 seconds is 1.5 x 3 = 4.5, which becomes 4 and pays 104 in all.
    float amount = static_cast<float>(elapsed) / 60.0f * perMinute;
    // Capped while still a float: years away at a high offline level are more coins than an
    // int32 holds, and the cast of such a float is undefined.
    float capped = std::min(std::floor(amount), static_cast<float>(kMaxCoins - kBaseCoins));
    // The upper cap does not bound the low side, so a float at or below the smallest int32 becomes
    // 0 before the cast. The negated comparison would catch a NaN as well.
    if (!(capped > static_cast<float>(std::numeric_limits<int32_t>::min()))) capped = 0;
    return static_cast<int32_t>(capped) + kBaseCoins;
}

void EarningsController::OnFirstLevelScene() {
    // A stored time of -1 marks a timer that was never started; any other value is kept, so coming
    // back to the first level scene does not discard accrued time.
    if (GameData::earningsTime == -1) ResetOfflineTimer();
}

void EarningsController::ResetOfflineTimer() {
    GameData::earningsTime = SecondsSinceEpoch();
    GameData::SaveGameData();
}

// OnEnable does not set this look itself. The "+0" texts matter because the count-up starts after
// a delay, during which the labels show whatever they held before.
void EarningsController::ResetIU() {
    SetAlpha(overlay.get(), 0);
    if (auto* t = collectCoinsText.get()) t->text = "+0";
    if (auto* t = RVCoinsText.get()) t->text = "+0";
    if (auto* g = ButtonsGroup.get()) g->alpha = 0;
    SetScale(EarningsText.get(), 0);
    SetButtonsInteractable(false);
}

void EarningsController::SetButtonsInteractable(bool on) {
    if (auto* b = collectButton.get()) b->interactable = on;
    if (auto* b = rvButton.get()) b->interactable = on;
}

void EarningsController::OnEnable() {
    // The amounts are fixed here for the whole showing, so the coins paid match the labels however
    // long the panel stays open.
    normalCoins = getEarningsValue();
    tripledCoins = 3 * normalCoins;
    waitingForAd_ = false;
    collected_ = false;
    // The tweens hold a Ref instead of a plain pointer and test it on every call, since the
    // component may be gone before they finish.
    Ref<EarningsController> self(this);
    Tween::New()
        ->SetEase(Ease::OutQuad)
        .SetTime(0.3f)
        .SetStart(0)
        .SetEnd(kOverlayAlpha)
        .SetOnUpdate([self](float v, float) {
            if (self) SetAlpha(self->overlay.get(), v);
        });
    Tween::New()
        ->SetEase(Ease::Custom)
        .SetCustomEase(ElasticCurve)
        .SetDelay(0.1f)
        .SetTime(0.4f)
        .SetOnUpdate([self](float v, float) {
            if (self) SetScale(self->EarningsText.get(), v);
        })
        .SetOnComplete([self] {
            // Sets the scale to exactly 1 at the end, whatever value the custom curve finishes on.
            if (self) SetScale(self->EarningsText.get(), 1);
        });
    if (DNZQManager* bridge = DNZQManager::instance.get()) {
        platform::GameObject* rv = rvButton ? &rvButton->gameObject() : nullptr;
        bridge->CheckAdReady(kAdKey, rv);
        bridge->OnHideZq();
    }
    DoCoinStage();
}

void EarningsController::DoCoinStage() {
    Ref<EarningsController> self(this);
    Tween::New()
        ->SetEase(Ease::OutQuad)
        .SetDelay(0.1f)
        .SetTime(0.2f)
        .SetOnUpdate([self](float v, float) {
            if (self && self->ButtonsGroup) self->ButtonsGroup->alpha = v;
        })
        .SetOnComplete([self] {
            if (self) self->SetButtonsInteractable(true);
        });
    // Shows the amount times the tween's value, rounded down: 250 at 0.5 reads 125. Both labels
    // start together, but the tripled one counts for 0.8 seconds against 0.3.
    auto countUp = [self](Ref<platform::Text> label, int32_t amount, float time) {
        Tween::New()
            ->SetEase(Ease::OutQuad)
            .SetDelay(0.16f)
            .SetTime(time)
            .SetOnUpdate([self, label, amount](float v, float) {
                if (!self || !label) return;
                label->text = std::to_string(static_cast<int32_t>(std::floor(static_cast<float>(amount) * v)));
            });
    };
    countUp(collectCoinsText, normalCoins, 0.3f);
    countUp(RVCoinsText, tripledCoins, 0.8f);
}

void EarningsController::doNormalCoins() {
    if (collected_) return;
    Play("mousedown", 1, 1);
    platform::Vibration::Peek();
    Play("extracoins", 0.9f, 0.4f);
    SetButtonsInteractable(false);
    // Stops the frame count, which would otherwise switch the buttons back on after the payment.
    waitingForAd_ = false;
    collected_ = true;
    // The coins are added before ResetOfflineTimer because that call also saves the game.
    GameData::coins = SaturatedSum(GameData::coins, normalCoins);
    ResetOfflineTimer();
    Collected(collectButton.get());
}

void EarningsController::doTripleCoins() {
    Play("mousedown", 1, 1);
    platform::Vibration::Peek();
    DNZQManager* bridge = DNZQManager::instance.get();
    if (!bridge || collected_) return;
    SetButtonsInteractable(false);
    // Set before the advertisement is requested, so a callback that runs at once can still clear
    // it.
    waitingForAd_ = true;
    framesWithoutAd_ = 0;
    Ref<EarningsController> self(this);
    bridge->OnShowAd(kAdKey, [self] {
        EarningsController* c = self.get();
        if (!c) return;
        c->waitingForAd_ = false;
        // The reward may come after the buttons returned and the plain amount was taken; then
        // nothing more is paid. If nothing was collected yet, a late reward still counts.
        if (c->collected_) return;
        c->collected_ = true;
        GameData::coins = SaturatedSum(GameData::coins, c->tripledCoins);
        c->ResetOfflineTimer();
        Play("extracoins", 1, 1);
        c->Collected(c->rvButton.get());
        // The buttons stay off until the panel closes: the panel pays once.
    });
}

// Shared ending of both payments. The counter refreshes at 0.6 seconds, while the fountain is
// playing, and at 1.4 seconds the fountain is switched off and the panel starts to close.
void EarningsController::Collected(platform::Button* from) {
    ShowFountain(from);
    Invoke("UpdateCoins", 0.6f, [] { CoinCounter::UpdateCoins(); });
    Invoke("CloseMenu", 1.4f, [this] {
        if (auto* f = rewardFountain.get()) f->SetActive(false);
        CloseMenu();
    });
}

void EarningsController::ShowFountain(platform::Button* from) {
    platform::GameObject* f = rewardFountain.get();
    if (!f) return;
    // The end points are set before the object is activated, so the fountain has them when it
    // starts.
    if (auto* fountain = f->GetComponent<CoinFountain>()) {
        fountain->Origin = from ? Ref<platform::GameObject>(&from->gameObject()) : Ref<platform::GameObject>();
        fountain->Target = coinBarPosition;
    }
    f->SetActive(true);
}

void EarningsController::CloseMenu() {
    Ref<EarningsController> self(this);
    Tween::New()->SetEase(Ease::OutQuad).SetTime(0.2f).SetStart(1).SetEnd(0).SetOnUpdate([self](float v, float) {
        if (self) SetScale(self->EarningsText.get(), v);
    });
    Tween::New()
        ->SetEase(Ease::OutQuad)
        .SetDelay(0.1f)
        .SetTime(0.2f)
        .SetStart(1)
        .SetEnd(0)
        .SetOnUpdate([self](float v, float) {
            if (self && self->ButtonsGroup) self->ButtonsGroup->alpha = v;
        });
    Tween::New()
        ->SetEase(Ease::OutQuad)
        .SetDelay(0.2f)
        .SetTime(0.2f)
        .SetStart(kOverlayAlpha)
        .SetEnd(0)
        .SetOnUpdate([self](float v, float) {
            if (self) SetAlpha(self->overlay.get(), v);
        })
        .SetOnComplete([self] {
            if (!self) return;
            self->SetButtonsInteractable(true);
            self->gameObject().SetActive(false);
        });
}

void EarningsController::Update() {
    if (waitingForAd_) WatchFailedAd();
}

// Counts consecutive frames only: an open video sets the count back to 0, and the tenth frame in a
// row without one ends the wait.
void EarningsController::WatchFailedAd() {
    if (platform::PublisherAds::IsOpen(kAdKey)) {
        framesWithoutAd_ = 0;
        return;
    }
    if (++framesWithoutAd_ < kFramesBeforeGivingUpOnAd) return;
    // The video was not ready, failed or was closed early: the reward will never come. Both
    // buttons come back so the player can try again or take the plain amount.
    waitingForAd_ = false;
    SetButtonsInteractable(true);
}

void EarningsController::OnDisable() {
    waitingForAd_ = false;
    GameController* gc = GameController::instance.get();
    DNZQManager* bridge = DNZQManager::instance.get();
    // Undoes the OnHideZq call made on opening, but only when the main menu is idle.
    if (gc && bridge && gc->MainMenuIdle()) bridge->OnShowZq();
}
