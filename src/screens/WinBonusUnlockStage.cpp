/*
 * Runs the step after a full gauge, where the player claims or declines the target weapon. The
 * claim path asks the publisher bridge for a rewarded video, and its reward goes back through the
 * screen's RemoveUnlockButtons and DoUnlock; declining moves GameData::unlockWeapon on, saves and
 * closes. The stage keeps only a reference to the screen, so tween, timer and advertisement
 * callbacks capture a Ref to the screen and not the stage, which may be gone when they run.
 * Closing reaches DoCoinStage only when the fade has finished.
 */
#include "screens/WinBonusUnlockStage.h"

#include <algorithm>

#include "game/GameData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Strings.h"
#include "screens/ScreenTweens.h"
#include "screens/WinBonusController.h"
#include "screens/WinBonusProgressStage.h"
#include "services/DNZQManager.h"
#include "weapons/WeaponManager.h"
#include "weapons/WeaponsData.h"

using platform::Ref;
using screens::Animate;
using screens::SetAlpha;
using screens::SetInteractable;
using screens::SetScale;
using screens::SetShown;
using screens::SetText;

namespace {

// A missing image counts as fully transparent, so a fade starting from this value begins at 0.
float AlphaOf(const platform::Graphic* g) { return g ? g->color.a : 0.0f; }

}  // namespace

void WinBonusUnlockStage::ShowOptions() {
    SetShown(s_.unlockStage.get(), true);
    SetShown(s_.extraProgressButton.get(), false);
    s_.shineActive = true;
    Ref<WinBonusController> self(&s_);
    Animate(s_.shineShow, [self](float v) { SetAlpha(self->shineImage.get(), v); });
    SetInteractable(s_.claimWeaponButton.get(), true);
    if (platform::CanvasGroup* g = s_.claimWeaponButtonGroup.get()) g->SetEnabled(true);
    s_.ClaimOffer().Show(s_.claimShow, s_.noThanksShow);
}

void WinBonusUnlockStage::GiveWeapon() {
    screens::SoundAndPulse();
    DNZQManager* bridge = DNZQManager::instance.get();
    if (!bridge) return;
    // Must come before the request: on the test channels OnShowAd runs the reward before it
    // returns, and elsewhere a second tap could ask for another video while the first is pending.
    SetInteractable(s_.claimWeaponButton.get(), false);
    Ref<WinBonusController> self(&s_);
    bridge->OnShowAd("box_mfzs", [self] {
        // The bridge is looked up again because the reward may arrive long after the tap, when the
        // pointer taken above could be stale.
        if (DNZQManager* b = DNZQManager::instance.get()) b->OnTjCustom("ad_video_ready", "ad_pos", "box_mfzs");
        self->RemoveUnlockButtons();
        self->DoUnlock();
    });
}

void WinBonusUnlockStage::RemoveButtons() {
    Animate(s_.fadeOut, [offer = s_.ClaimOffer()](float v) { offer.SetAlpha(v); });
}

void WinBonusUnlockStage::NoUnlock() {
    SetInteractable(s_.claimWeaponButton.get(), false);
    SetInteractable(s_.claimNoThanksButton.get(), false);
    screens::SoundAndPulse();
    const auto& queue = WinBonusController::weaponUnlock;
    const int32_t length = queue ? static_cast<int32_t>(queue->size()) : 0;
    // The declined weapon is not erased; only the index moves. The length check keeps WrapIndex
    // from being given a length of 0 when the queue is null or empty.
    if (length > 0) GameData::unlockWeapon = WinBonusController::WrapIndex(GameData::unlockWeapon + 1, length);
    GameData::SaveGameData();
    s_.CloseUnlock();
}

void WinBonusUnlockStage::Unlock() {
    // One unlock per screen, whatever path asks for it again.
    if (s_.unlocked_) return;
    // Set before any tween or timer starts, so a repeated call during the hold cannot schedule a
    // second close.
    s_.unlocked_ = true;
    SetShown(s_.unlockStage.get(), true);
    SetInteractable(s_.claimWeaponButton.get(), false);
    SetInteractable(s_.claimNoThanksButton.get(), false);
    s_.shineActive = true;
    Ref<WinBonusController> self(&s_);
    screens::ScreenTween flash = s_.unlockFlash;
    // The flash works on a copy of the screen's tween and starts from the alpha now on screen, so
    // the shine does not jump if its earlier fade was still under way.
    flash.from = AlphaOf(s_.shineImage.get());
    Animate(flash, [self](float v) { SetAlpha(self->shineImage.get(), v); });
    // The tween value is added to the normal size: 0.2 draws the picture at 1.2, and 0 leaves it
    // at 1.
    Animate(
        s_.unlockPop, [self](float v) { SetScale(self->gainProgressTransform.get(), 1 + v, 1 + v); }, {},
        &s_.ElasticCurve);
    SetText(s_.progressText.get(), platform::Strings::Get("winbonus.unlocked"));
    UnlockCurrent();
    screens::PlaySound("unlockweapon");
    screens::After(s_.unlockHold, [self] { self->CloseWeaponUnlock(); });
}

// Moves the target from the queue to the owned list: with target 4, a queue of 2, 4, 7 becomes 2,
// 7. The search before the append keeps an owned weapon from being listed twice.
void WinBonusUnlockStage::UnlockCurrent() {
    const int32_t target = s_.currentUnlock;
    if (auto& queue = WinBonusController::weaponUnlock) {
        if (auto it = std::find(queue->begin(), queue->end(), target); it != queue->end()) queue->erase(it);
    }
    auto& owned = GameData::weaponsUnlocked;
    if (std::find(owned.begin(), owned.end(), target) == owned.end()) owned.push_back(target);
    WeaponManager* wm = WeaponManager::instance.get();
    WeaponsData* data = WinBonusController::Catalogue();
    // The lists hold catalogue positions while SetWeapon takes an id, hence the range check and
    // lookup. If either object is missing, the ownership recorded above still stands.
    if (wm && data && target >= 0 && target < data->count()) wm->SetWeapon(data->getId(target), true);
}

void WinBonusUnlockStage::Close(bool withButtons) {
    // Read once before the fade, as each step scales this starting value: a shine of 0.4 at v =
    // 0.5 is drawn at 0.2. Reading it anew at each step would compound the fade.
    const float shine = AlphaOf(s_.shineImage.get());
    s_.shineActive = false;
    Ref<WinBonusController> self(&s_);
    Animate(
        s_.fadeOut,
        [self, shine, withButtons, offer = s_.ClaimOffer()](float v) {
            SetScale(self->gainProgressTransform.get(), v, v);
            SetAlpha(self->shineImage.get(), shine * v);
            if (withButtons) offer.SetAlpha(v);
        },
        [self] {
            SetShown(self->progressStage.get(), false);
            SetShown(self->unlockStage.get(), false);
            self->DoCoinStage();
        });
}

void WinBonusUnlockStage::TurnShine() {
    // Scaling by the frame time keeps the speed independent of frame rate: 90 degrees per second
    // over a 0.02 s frame turns 1.8 degrees.
    if (platform::RectTransform* shine = s_.shineTransform.get())
        shine->Rotate({0, 0, s_.shineDegreesPerSecond * platform::Time::deltaTime()});
}

// Sets the end values directly, without tweens, so the look is complete as soon as this returns.
void WinBonusUnlockStage::Preview() {
    WinBonusProgressStage(s_).ShowGauge(1);
    SetShown(s_.extraProgressButton.get(), false);
    SetShown(s_.unlockStage.get(), true);
    s_.shineActive = true;
    SetAlpha(s_.shineImage.get(), 0.4f);
    SetInteractable(s_.claimWeaponButton.get(), true);
    SetAlpha(s_.claimWeaponButtonGroup.get(), 1);
    SetShown(s_.claimNoThanksButton.get(), true);
    SetAlpha(s_.claimNoThanksText.get(), 1);
}
