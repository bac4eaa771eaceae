/*
 * Fills the weapon gauge by one level's share, saves the result and chooses where the screen goes
 * next. A full gauge leads to the unlock options; otherwise extra progress is offered, and a
 * watched video fills the gauge once more, ending in the unlock or the coin stage. Reset must come
 * first and needs a queue with entries, since it sets the target, the progress and the strength
 * that the fills read. While a fill runs, `unlockProgress` keeps its starting value and is raised
 * only when the fill ends. Callbacks hold the screen, because the stage object is gone by then.
 */
#include "screens/WinBonusProgressStage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "game/GameData.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "screens/ScreenTweens.h"
#include "screens/WinBonusController.h"
#include "services/DNZQManager.h"
#include "weapons/WeaponsData.h"

using platform::Ref;
using screens::Animate;
using screens::SetAlpha;
using screens::SetInteractable;
using screens::SetScale;
using screens::SetShown;
using screens::SetText;

namespace {

// Rounds down, so 0.33333 reads "33%" and 0.99999 reads "99%". A full gauge reads "100%" only once
// the progress has been set to exactly 1.
std::string Percent(float fraction) { return std::to_string(static_cast<int>(std::floor(fraction * 100))) + "%"; }

}  // namespace

// Dereferences the queue and divides by its length, so it must not be called without a queue or
// with an empty one; ResetIU checks both.
void WinBonusProgressStage::Reset() {
    const auto& queue = *WinBonusController::weaponUnlock;
    const int32_t length = static_cast<int32_t>(queue.size());
    s_.unlockProgress = GameData::weaponProgression;
    // A saved position can lie outside the queue, for instance 3 when three weapons are left,
    // which wraps to 0. The corrected position goes back into GameData, so later code can index
    // with it.
    if (GameData::unlockWeapon >= length || GameData::unlockWeapon < 0)
        GameData::unlockWeapon = WinBonusController::WrapIndex(GameData::unlockWeapon, length);
    s_.currentUnlock = queue[GameData::unlockWeapon];
    ShowWeaponPictures();
    if (platform::Image* fill = s_.progressGunFill.get()) fill->fillAmount = s_.unlockProgress;
    SetScale(s_.gainProgressTransform.get(), 0, 0);
    SetText(s_.progressText.get(), Percent(s_.unlockProgress));
    WeaponsData* data = WinBonusController::Catalogue();
    // The catalogue size less the queue length: 5 weapons with 3 queued give 2, and so 0.33333 per
    // level.
    s_.unlockStrength = WinBonusController::GetUnlockStrength((data ? data->count() : 0) - length);
    SetText(s_.extraProgressText.get(), "+" + Percent(s_.unlockStrength));
    SetShown(s_.extraProgressButton.get(), true);
    // Switched off as well as transparent, because a button at alpha 0 could still take taps.
    // ShowExtraProgress switches it on.
    SetInteractable(s_.extraProgressButton.get(), false);
    SetAlpha(s_.extraProgressButtonGroup.get(), 0);
    SetShown(s_.progressNoThanksButton.get(), false);
    // The no-thanks button works the other way round: hidden but interactable, since the offer
    // only has to show it. NoExtraProgress switches it off, so it has to be restored here for the
    // next showing.
    SetInteractable(s_.progressNoThanksButton.get(), true);
    SetAlpha(s_.progressNoThanksText.get(), 0);
    // The shine and the claim offer are reset here too, as the unlock follows from a full gauge in
    // this stage.
    SetAlpha(s_.shineImage.get(), 0);
    SetInteractable(s_.claimWeaponButton.get(), false);
    SetAlpha(s_.claimWeaponButtonGroup.get(), 0);
    SetShown(s_.claimNoThanksButton.get(), false);
    SetInteractable(s_.claimNoThanksButton.get(), true);
    SetAlpha(s_.claimNoThanksText.get(), 0);
}

void WinBonusProgressStage::ShowWeaponPictures() {
    WeaponsData* data = WinBonusController::Catalogue();
    if (!data) return;
    // The two picture lists are checked separately, as they may differ in length. An index past
    // the end leaves the old sprite in place.
    const size_t i = static_cast<size_t>(s_.currentUnlock);
    if (platform::Image* fill = s_.progressGunFill.get(); fill && i < data->uiImage.size())
        fill->sprite = data->uiImage[i];
    if (platform::Image* bg = s_.progressGunBg.get(); bg && i < data->uiBackground.size())
        bg->sprite = data->uiBackground[i];
}

void WinBonusProgressStage::Show() {
    SetShown(s_.progressStage.get(), true);
    Ref<WinBonusController> self(&s_);
    Animate(
        s_.gaugePopIn, [self](float v) { SetScale(self->gainProgressTransform.get(), v, v); },
        [self] { SetScale(self->gainProgressTransform.get(), 1, 1); }, &s_.ElasticCurve);
    // Only the end of the fill moves the screen on; the pop-in running beside it just settles the
    // scale. From 0.66666 a step of 0.33333 gives 0.99999, which passes kFullGauge and is set to
    // 1.
    FillGauge(s_.gaugeFill.delay, 1.0f, [self] {
        self->unlockProgress += self->unlockStrength;
        if (self->unlockProgress > WinBonusController::kFullGauge) {
            self->unlockProgress = 1;
            self->ShowUnlockOptions();
        } else {
            self->ShowExtraProgress();
        }
        // Has to follow the branch, so that a full gauge is stored from exactly 1.
        WinBonusProgressStage(*self).StoreProgress();
    });
}

// The pitch rises by 0.4 over a fill: from 1.0 to 1.4 for the level's own, and from 1.4 to 1.8 for
// the extra one, which so carries on where the first ended.
void WinBonusProgressStage::FillGauge(float delay, float pitchBase, std::function<void()> done) {
    Ref<WinBonusController> self(&s_);
    // Shared, because the count must last from one update to the next, and a plain int captured by
    // this lambda could not be changed.
    auto updates = std::make_shared<int>(0);
    // A copy, so that the extra fill's delay of 0 does not overwrite the screen's own timing.
    screens::ScreenTween fill = s_.gaugeFill;
    fill.delay = delay;
    Animate(
        fill,
        [self, updates, pitchBase](float v) {
            // From 0.25 with a strength of 0.25, the halfway point shows 0.375, or "37%". Raising
            // `unlockProgress` during the fill would count the gain twice.
            WinBonusProgressStage(*self).ShowGauge(self->unlockProgress + self->unlockStrength * v);
            // Every second update: a rising chirp rather than a buzz.
            if (*updates % 2 == 0) screens::PlaySound("unlockprogress", pitchBase + 0.4f * v, 1);
            ++*updates;
        },
        std::move(done));
}

void WinBonusProgressStage::ShowGauge(float progress) {
    if (platform::Image* fill = s_.progressGunFill.get()) fill->fillAmount = progress;
    SetText(s_.progressText.get(), Percent(progress));
}

void WinBonusProgressStage::StoreProgress() {
    // A full gauge is saved as 0, ready for the next weapon, while 0.5 stays 0.5. The screen's own
    // `unlockProgress` is left at 1, so the gauge still looks full.
    GameData::weaponProgression = std::fmod(s_.unlockProgress, 1.0f);
    GameData::SaveGameData();
    ShowGauge(s_.unlockProgress);
}

void WinBonusProgressStage::ShowExtraProgress() {
    SetInteractable(s_.extraProgressButton.get(), true);
    s_.ProgressOffer().Show(s_.buttonShow, s_.noThanksShow);
}

void WinBonusProgressStage::GiveExtraProgress() {
    screens::SoundAndPulse();
    DNZQManager* bridge = DNZQManager::instance.get();
    // Without the bridge the button stays on, and no-thanks remains the way forward.
    if (!bridge) return;
    // Switched off before the advertisement is asked for, so a second tap cannot request another.
    SetInteractable(s_.extraProgressButton.get(), false);
    Ref<WinBonusController> self(&s_);
    bridge->OnShowAd("fast_mfzs", [self] { WinBonusProgressStage(*self).ExtraProgressEarned(); });
}

void WinBonusProgressStage::ExtraProgressEarned() {
    if (DNZQManager* bridge = DNZQManager::instance.get()) bridge->OnTjCustom("ad_video_ready", "ad_pos", "fast_mfzs");
    Ref<WinBonusController> self(&s_);
    // The extra fill starts at once and chirps higher.
    FillGauge(0, 1.4f, [self] {
        // At a strength of 0.25, a level that ended at 0.5 reaches 0.75 and closes to the coins.
        // When the gauge fills, the path goes on to DoUnlock and skips the claim offer with its
        // own video.
        self->unlockProgress += self->unlockStrength;
        if (self->unlockProgress > WinBonusController::kFullGauge) {
            self->HideExtraProgress();
            self->unlockProgress = 1;
        } else {
            self->CloseProgress();
        }
        WinBonusProgressStage(*self).StoreProgress();
    });
    // The button stays off while the gauge fills: a second video in that time would fill it twice
    // and unlock the same weapon twice. The fill's end closes the offer either way.
}

void WinBonusProgressStage::NoExtraProgress() {
    // Both buttons go off before the fade starts; a tap during it could otherwise start a video or
    // close the stage twice.
    SetInteractable(s_.extraProgressButton.get(), false);
    SetInteractable(s_.progressNoThanksButton.get(), false);
    screens::SoundAndPulse();
    Close();
}

// Fades only the offer. The gauge keeps its size, because the unlock goes on with it.
void WinBonusProgressStage::HideExtraProgress() {
    Ref<WinBonusController> self(&s_);
    Animate(
        s_.fadeOut, [offer = s_.ProgressOffer()](float v) { offer.SetAlpha(v); },
        [self] {
            SetShown(self->extraProgressButton.get(), false);
            // Faded out but still there, it would take taps meant for nothing and close the
            // progress stage a second time; the unlock needs no way out of its own.
            SetShown(self->progressNoThanksButton.get(), false);
            self->DoUnlock();
        });
}

// Unlike HideExtraProgress, this shrinks the gauge along with the offer and turns the whole stage
// off before the coin stage begins.
void WinBonusProgressStage::Close() {
    Ref<WinBonusController> self(&s_);
    Animate(
        s_.fadeOut,
        [self, offer = s_.ProgressOffer()](float v) {
            SetScale(self->gainProgressTransform.get(), v, v);
            offer.SetAlpha(v);
        },
        [self] {
            SetShown(self->extraProgressButton.get(), false);
            SetShown(self->progressNoThanksButton.get(), false);
            SetShown(self->progressStage.get(), false);
            self->DoCoinStage();
        });
}

void WinBonusProgressStage::Preview() {
    // Capped at kFullGauge, so this view stops at "98%" even where the level would fill the gauge.
    // `unlockProgress` is not changed and nothing is saved.
    ShowGauge(std::min(s_.unlockProgress + s_.unlockStrength, WinBonusController::kFullGauge));
    SetInteractable(s_.extraProgressButton.get(), true);
    SetAlpha(s_.extraProgressButtonGroup.get(), 1);
    SetShown(s_.progressNoThanksButton.get(), true);
    SetAlpha(s_.progressNoThanksText.get(), 1);
}
