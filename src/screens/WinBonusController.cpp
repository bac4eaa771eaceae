#include "screens/WinBonusController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "effects/CoinFountain.h"
#include "flow/GameController.h"
#include "game/GameData.h"
#include "game/GameEvents.h"
#include "platform/core/Log.h"
#include "platform/core/Methods.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/sdk/PublisherStats.h"
#include "platform/ui/Strings.h"
#include "screens/CoinCounter.h"
#include "screens/ScreenTweens.h"
#include "screens/WinController.h"
#include "services/AdManager.h"
#include "services/DNZQManager.h"
#include "weapons/WeaponManager.h"
#include "weapons/WeaponsData.h"

using Kestrove::Ease;
using platform::Ref;
using screens::Animate;
using screens::SetAlpha;
using screens::SetInteractable;
using screens::SetScale;
using screens::SetShown;
using screens::SetText;

namespace {

constexpr float kFullGauge = 0.98f;

WeaponsData* Catalogue() {
    WeaponManager* wm = WeaponManager::instance.get();
    return wm ? wm->data.get() : nullptr;
}

std::string Percent(float fraction) { return std::to_string(static_cast<int>(std::floor(fraction * 100))) + "%"; }

float AlphaOf(const platform::Graphic* g) { return g ? g->color.a : 0.0f; }

// A corrupt save may hold any index; the target must still be a queued weapon.
int32_t WrapIndex(int32_t index, int32_t length) {
    int32_t r = index % length;
    return r < 0 ? r + length : r;
}

}  // namespace

std::optional<std::vector<int32_t>> WinBonusController::weaponUnlock;

void WinBonusController::RegisterFields(platform::Fields<WinBonusController>& f) {
    f.Add("overlay", &WinBonusController::overlay);
    f.Add("ElasticCurve", &WinBonusController::ElasticCurve);
    f.Add("opening", &WinBonusController::opening);
    f.Add("coinsStage", &WinBonusController::coinsStage);
    f.Add("progressStage", &WinBonusController::progressStage);
    f.Add("unlockStage", &WinBonusController::unlockStage);
    f.Add("WinTextTransform", &WinBonusController::WinTextTransform);
    f.Add("BannerTransform", &WinBonusController::BannerTransform);
    f.Add("headShootTransform", &WinBonusController::headShootTransform);
    f.Add("coinsTransform", &WinBonusController::coinsTransform);
    f.Add("coinsText", &WinBonusController::coinsText);
    f.Add("rewardGroup", &WinBonusController::rewardGroup);
    f.Add("rewardTransform", &WinBonusController::rewardTransform);
    f.Add("rewardPointerTransform", &WinBonusController::rewardPointerTransform);
    f.Add("rewardFountain", &WinBonusController::rewardFountain);
    f.Add("rewardButton", &WinBonusController::rewardButton);
    f.Add("rewardCoinsText", &WinBonusController::rewardCoinsText);
    f.Add("bonusNoThanksText", &WinBonusController::bonusNoThanksText);
    f.Add("bonusNoThanksButton", &WinBonusController::bonusNoThanksButton);
    f.Add("coinBarPosition", &WinBonusController::coinBarPosition);
    f.Add("progressGunFill", &WinBonusController::progressGunFill);
    f.Add("progressGunBg", &WinBonusController::progressGunBg);
    f.Add("gainProgressTransform", &WinBonusController::gainProgressTransform);
    f.Add("progressText", &WinBonusController::progressText);
    f.Add("extraProgressText", &WinBonusController::extraProgressText);
    f.Add("extraProgressButton", &WinBonusController::extraProgressButton);
    f.Add("extraProgressButtonGroup", &WinBonusController::extraProgressButtonGroup);
    f.Add("progressNoThanksText", &WinBonusController::progressNoThanksText);
    f.Add("progressNoThanksButton", &WinBonusController::progressNoThanksButton);
    f.Add("shineTransform", &WinBonusController::shineTransform);
    f.Add("shineImage", &WinBonusController::shineImage);
    f.Add("claimWeaponButton", &WinBonusController::claimWeaponButton);
    f.Add("claimWeaponButtonGroup", &WinBonusController::claimWeaponButtonGroup);
    f.Add("claimNoThanksText", &WinBonusController::claimNoThanksText);
    f.Add("claimNoThanksButton", &WinBonusController::claimNoThanksButton);
    f.Add("coinReward", &WinBonusController::coinReward);
    f.Add("rewardCount", &WinBonusController::rewardCount);
    f.Add("rewardCountSign", &WinBonusController::rewardCountSign);
    f.Add("multiplierCache", &WinBonusController::multiplierCache);
    f.Add("rewardCountEnabled", &WinBonusController::rewardCountEnabled);
    f.Add("shineActive", &WinBonusController::shineActive);
    f.Add("unlockStrength", &WinBonusController::unlockStrength);
    f.Add("unlockProgress", &WinBonusController::unlockProgress);
    f.Add("currentUnlock", &WinBonusController::currentUnlock);
    f.Add("stageDelay", &WinBonusController::stageDelay);
    f.Add("gaugePopIn", &WinBonusController::gaugePopIn);
    f.Add("gaugeFill", &WinBonusController::gaugeFill);
    f.Add("buttonShow", &WinBonusController::buttonShow);
    f.Add("noThanksShow", &WinBonusController::noThanksShow);
    f.Add("fadeOut", &WinBonusController::fadeOut);
    f.Add("shineShow", &WinBonusController::shineShow);
    f.Add("claimShow", &WinBonusController::claimShow);
    f.Add("unlockFlash", &WinBonusController::unlockFlash);
    f.Add("unlockPop", &WinBonusController::unlockPop);
    f.Add("unlockHold", &WinBonusController::unlockHold);
    f.Add("coinsPopIn", &WinBonusController::coinsPopIn);
    f.Add("coinsCount", &WinBonusController::coinsCount);
    f.Add("pointerSpeed", &WinBonusController::pointerSpeed);
    f.Add("shineDegreesPerSecond", &WinBonusController::shineDegreesPerSecond);
    f.Add("coinCounterDelay", &WinBonusController::coinCounterDelay);
    f.Add("nextLevelDelay", &WinBonusController::nextLevelDelay);
}

void WinBonusController::RegisterMethods(platform::Methods<WinBonusController>& m) {
    m.Add("ResetIU", &WinBonusController::ResetIU);
    m.Add("DoProgressStage", &WinBonusController::DoProgressStage);
    m.Add("ShowExtraProgress", &WinBonusController::ShowExtraProgress);
    m.Add("HideExtraProgress", &WinBonusController::HideExtraProgress);
    m.Add("CloseProgress", &WinBonusController::CloseProgress);
    m.Add("ShowUnlockOptions", &WinBonusController::ShowUnlockOptions);
    m.Add("DoUnlock", &WinBonusController::DoUnlock);
    m.Add("RemoveUnlockButtons", &WinBonusController::RemoveUnlockButtons);
    m.Add("CloseUnlock", &WinBonusController::CloseUnlock);
    m.Add("CloseWeaponUnlock", &WinBonusController::CloseWeaponUnlock);
    m.Add("GiveExtraProgress", &WinBonusController::GiveExtraProgress);
    m.Add("NoExtraProgress", &WinBonusController::NoExtraProgress);
    m.Add("GiveWeapon", &WinBonusController::GiveWeapon);
    m.Add("NoUnlock", &WinBonusController::NoUnlock);
    m.Add("DoCoinStage", &WinBonusController::DoCoinStage);
    m.Add("ShowRewardAndContinue", &WinBonusController::ShowRewardAndContinue);
    m.Add("MultiplyReward", &WinBonusController::MultiplyReward);
    m.Add("ContinueGame", &WinBonusController::ContinueGame);
}

void WinBonusController::ResetIU() {
    rewardTaken_ = false;
    levelRequested_ = false;
    unlocked_ = false;
    BuildUnlockQueue();
    ResetCoinStage();
    if (weaponUnlock && !weaponUnlock->empty()) ResetProgressStage();
    SetShown(coinsStage.get(), false);
    SetShown(progressStage.get(), false);
    SetShown(unlockStage.get(), false);
}

namespace {

// Every catalogue index after the default that is not owned yet, in ascending order.
std::vector<int32_t> UnlockQueueFor(int catalogueSize) {
    std::vector<int32_t> queue;
    const auto& owned = GameData::weaponsUnlocked;
    for (int32_t i = 1; i < catalogueSize; ++i)
        if (std::find(owned.begin(), owned.end(), i) == owned.end()) queue.push_back(i);
    return queue;
}

}  // namespace

int32_t WinBonusController::NextUnlock(int catalogueSize) {
    const std::vector<int32_t> queue = weaponUnlock ? *weaponUnlock : UnlockQueueFor(catalogueSize);
    if (queue.empty()) return -1;
    const auto n = static_cast<int32_t>(queue.size());
    return queue[static_cast<size_t>(WrapIndex(GameData::unlockWeapon, n))];
}

void WinBonusController::BuildUnlockQueue() {
    if (weaponUnlock) return;
    WeaponsData* data = Catalogue();
    if (!data) {
        // Built later, once a catalogue is there; until then there is nothing to unlock.
        platform::Log::Error("WinBonusController: no weapon catalogue, so no weapon to unlock");
        return;
    }
    weaponUnlock = UnlockQueueFor(data->count());
}

void WinBonusController::ResetCoinStage() {
    WinOpening{overlay, BannerTransform, WinTextTransform, &ElasticCurve, opening}.Reset();
    SetScale(coinsTransform.get(), 0, 0);
    SetText(coinsText.get(), "0");
    SetAlpha(rewardGroup.get(), 0);
    SetInteractable(rewardButton.get(), false);
    screens::SetTilt(rewardPointerTransform.get(), 90);
    SetText(rewardCoinsText.get(), "+" + std::to_string(coinReward));
    rewardCount = 0;
    rewardCountSign = 1;
    rewardCountEnabled = false;
    SetShown(bonusNoThanksButton.get(), false);
    SetInteractable(bonusNoThanksButton.get(), true);
    SetAlpha(bonusNoThanksText.get(), 0);
}

void WinBonusController::ResetProgressStage() {
    const auto& queue = *weaponUnlock;
    const int32_t length = static_cast<int32_t>(queue.size());
    unlockProgress = GameData::weaponProgression;
    if (GameData::unlockWeapon >= length || GameData::unlockWeapon < 0)
        GameData::unlockWeapon = WrapIndex(GameData::unlockWeapon, length);
    currentUnlock = queue[GameData::unlockWeapon];
    ShowWeaponPictures();
    if (platform::Image* fill = progressGunFill.get()) fill->fillAmount = unlockProgress;
    SetScale(gainProgressTransform.get(), 0, 0);
    SetText(progressText.get(), Percent(unlockProgress));
    WeaponsData* data = Catalogue();
    unlockStrength = GetUnlockStrength((data ? data->count() : 0) - length);
    SetText(extraProgressText.get(), "+" + Percent(unlockStrength));
    SetShown(extraProgressButton.get(), true);
    SetInteractable(extraProgressButton.get(), false);
    SetAlpha(extraProgressButtonGroup.get(), 0);
    SetShown(progressNoThanksButton.get(), false);
    SetInteractable(progressNoThanksButton.get(), true);
    SetAlpha(progressNoThanksText.get(), 0);
    SetAlpha(shineImage.get(), 0);
    SetInteractable(claimWeaponButton.get(), false);
    SetAlpha(claimWeaponButtonGroup.get(), 0);
    SetShown(claimNoThanksButton.get(), false);
    SetInteractable(claimNoThanksButton.get(), true);
    SetAlpha(claimNoThanksText.get(), 0);
}

void WinBonusController::ShowWeaponPictures() {
    WeaponsData* data = Catalogue();
    if (!data) return;
    const size_t i = static_cast<size_t>(currentUnlock);
    if (platform::Image* fill = progressGunFill.get(); fill && i < data->uiImage.size())
        fill->sprite = data->uiImage[i];
    if (platform::Image* bg = progressGunBg.get(); bg && i < data->uiBackground.size())
        bg->sprite = data->uiBackground[i];
}

float WinBonusController::GetUnlockStrength(int32_t value) {
    if (value == 1) return 0.5f;
    if (value == 2) return 0.33333f;
    return 0.25f;
}

int32_t WinBonusController::GetMultiplier(float value) {
    if (value <= 11.0f / 30.0f) return 1;
    if (value <= 2.0f / 3.0f) return 2;
    if (value <= 77.0f / 90.0f) return 3;
    return 4;
}

void WinBonusController::OnEnable() {
    events::Publish(events::LevelCovered{true});
    WinOpening{overlay, BannerTransform, WinTextTransform, &ElasticCurve, opening}.Play();
    Ref<WinBonusController> self(this);
    const bool progress = weaponUnlock && !weaponUnlock->empty();
    stageTimer_ = screens::After(stageDelay, [self, progress] {
        self->stageTimer_.reset();
        if (progress) self->DoProgressStage();
        else self->DoCoinStage();
    });
    ShowHeadshotRate();
    DNZQManager* bridge = DNZQManager::instance.get();
    if (!bridge) return;
    if (bridge->GetChannel("oppo")) bridge->OnShowAdPlaque("level_win", GameData::level);
    if (platform::Button* b = extraProgressButton.get()) bridge->CheckAdReady("fast_mfzs", &b->gameObject());
    if (platform::Button* b = claimWeaponButton.get()) bridge->CheckAdReady("box_mfzs", &b->gameObject());
}

void WinBonusController::OnDisable() { events::Publish(events::LevelCovered{false}); }

void WinBonusController::ShowHeadshotRate() {
    int rate = 0;
    GameController* gc = GameController::instance.get();
    if (gc && gc->shootNum != 0) {
        const size_t enemies = gc->enemy.size();
        // A level without enemies has no rate to speak of: 0, rather than a division by zero.
        // Never above 100 %: an enemy counts one headshot at most.
        if (enemies > 0)
            rate = static_cast<int>(std::clamp(gc->headShoot / static_cast<float>(enemies), 0.0f, 1.0f) * 100);
        platform::Log::Error(fmt::format("headshots{}shootNum{}", gc->headShoot, enemies));
    }
    SetText(headShootTransform.get(), platform::Strings::Format("winbonus.headshot_rate", rate));
}

void WinBonusController::DoProgressStage() {
    SetShown(progressStage.get(), true);
    Ref<WinBonusController> self(this);
    Animate(
        gaugePopIn, [self](float v) { SetScale(self->gainProgressTransform.get(), v, v); },
        [self] { SetScale(self->gainProgressTransform.get(), 1, 1); }, &ElasticCurve);
    FillGauge(gaugeFill.delay, 1.0f, [self] {
        self->unlockProgress += self->unlockStrength;
        if (self->unlockProgress > kFullGauge) {
            self->unlockProgress = 1;
            self->ShowUnlockOptions();
        } else {
            self->ShowExtraProgress();
        }
        self->StoreProgress();
    });
}

void WinBonusController::FillGauge(float delay, float pitchBase, std::function<void()> done) {
    Ref<WinBonusController> self(this);
    auto updates = std::make_shared<int>(0);
    screens::ScreenTween fill = gaugeFill;
    fill.delay = delay;
    Animate(
        fill,
        [self, updates, pitchBase](float v) {
            self->ShowGauge(self->unlockProgress + self->unlockStrength * v);
            // Every second update: a rising chirp rather than a buzz.
            if (*updates % 2 == 0) screens::PlaySound("unlockprogress", pitchBase + 0.4f * v, 1);
            ++*updates;
        },
        std::move(done));
}

void WinBonusController::ShowGauge(float progress) {
    if (platform::Image* fill = progressGunFill.get()) fill->fillAmount = progress;
    SetText(progressText.get(), Percent(progress));
}

void WinBonusController::StoreProgress() {
    GameData::weaponProgression = std::fmod(unlockProgress, 1.0f);
    GameData::SaveGameData();
    ShowGauge(unlockProgress);
}

void WinBonusController::ShowExtraProgress() {
    SetInteractable(extraProgressButton.get(), true);
    Ref<WinBonusController> self(this);
    Animate(buttonShow, [self](float v) { SetAlpha(self->extraProgressButtonGroup.get(), v); });
    auto t = Animate(noThanksShow, [self](float v) { SetAlpha(self->progressNoThanksText.get(), v); });
    t->SetOnStart([self] { SetShown(self->progressNoThanksButton.get(), true); });
}

void WinBonusController::GiveExtraProgress() {
    screens::SoundAndPulse();
    DNZQManager* bridge = DNZQManager::instance.get();
    if (!bridge) return;
    SetInteractable(extraProgressButton.get(), false);
    Ref<WinBonusController> self(this);
    bridge->OnShowAd("fast_mfzs", [self] { self->ExtraProgressEarned(); });
}

void WinBonusController::ExtraProgressEarned() {
    if (DNZQManager* bridge = DNZQManager::instance.get()) bridge->OnTjCustom("ad_video_ready", "ad_pos", "fast_mfzs");
    Ref<WinBonusController> self(this);
    // The extra fill starts at once and chirps higher.
    FillGauge(0, 1.4f, [self] {
        self->unlockProgress += self->unlockStrength;
        if (self->unlockProgress > kFullGauge) {
            self->HideExtraProgress();
            self->unlockProgress = 1;
        } else {
            self->CloseProgress();
        }
        self->StoreProgress();
    });
    // The button stays off while the gauge fills: a second video in that time would fill it
    // twice and unlock the same weapon twice. The fill's end closes the offer either way.
}

void WinBonusController::NoExtraProgress() {
    SetInteractable(extraProgressButton.get(), false);
    SetInteractable(progressNoThanksButton.get(), false);
    screens::SoundAndPulse();
    CloseProgress();
}

void WinBonusController::HideExtraProgress() {
    Ref<WinBonusController> self(this);
    Animate(
        fadeOut,
        [self](float v) {
            SetAlpha(self->extraProgressButtonGroup.get(), v);
            SetAlpha(self->progressNoThanksText.get(), v);
        },
        [self] {
            SetShown(self->extraProgressButton.get(), false);
            // Faded out but still there, it would take taps meant for nothing and close the
            // progress stage a second time; the unlock needs no way out of its own.
            SetShown(self->progressNoThanksButton.get(), false);
            self->DoUnlock();
        });
}

void WinBonusController::CloseProgress() {
    Ref<WinBonusController> self(this);
    Animate(
        fadeOut,
        [self](float v) {
            SetScale(self->gainProgressTransform.get(), v, v);
            SetAlpha(self->extraProgressButtonGroup.get(), v);
            SetAlpha(self->progressNoThanksText.get(), v);
        },
        [self] {
            SetShown(self->extraProgressButton.get(), false);
            SetShown(self->progressNoThanksButton.get(), false);
            SetShown(self->progressStage.get(), false);
            self->DoCoinStage();
        });
}

void WinBonusController::ShowUnlockOptions() {
    SetShown(unlockStage.get(), true);
    SetShown(extraProgressButton.get(), false);
    shineActive = true;
    Ref<WinBonusController> self(this);
    Animate(shineShow, [self](float v) { SetAlpha(self->shineImage.get(), v); });
    SetInteractable(claimWeaponButton.get(), true);
    if (platform::CanvasGroup* g = claimWeaponButtonGroup.get()) g->SetEnabled(true);
    Animate(claimShow, [self](float v) { SetAlpha(self->claimWeaponButtonGroup.get(), v); });
    auto t = Animate(noThanksShow, [self](float v) { SetAlpha(self->claimNoThanksText.get(), v); });
    t->SetOnStart([self] { SetShown(self->claimNoThanksButton.get(), true); });
}

void WinBonusController::GiveWeapon() {
    screens::SoundAndPulse();
    DNZQManager* bridge = DNZQManager::instance.get();
    if (!bridge) return;
    SetInteractable(claimWeaponButton.get(), false);
    Ref<WinBonusController> self(this);
    bridge->OnShowAd("box_mfzs", [self] {
        if (DNZQManager* b = DNZQManager::instance.get()) b->OnTjCustom("ad_video_ready", "ad_pos", "box_mfzs");
        self->RemoveUnlockButtons();
        self->DoUnlock();
    });
}

void WinBonusController::RemoveUnlockButtons() {
    Ref<WinBonusController> self(this);
    Animate(fadeOut, [self](float v) {
        SetAlpha(self->claimWeaponButtonGroup.get(), v);
        SetAlpha(self->claimNoThanksText.get(), v);
    });
}

void WinBonusController::NoUnlock() {
    SetInteractable(claimWeaponButton.get(), false);
    SetInteractable(claimNoThanksButton.get(), false);
    screens::SoundAndPulse();
    const int32_t length = weaponUnlock ? static_cast<int32_t>(weaponUnlock->size()) : 0;
    if (length > 0) GameData::unlockWeapon = WrapIndex(GameData::unlockWeapon + 1, length);
    GameData::SaveGameData();
    CloseUnlock();
}

void WinBonusController::DoUnlock() {
    // One unlock per screen, whatever path asks for it again.
    if (unlocked_) return;
    unlocked_ = true;
    SetShown(unlockStage.get(), true);
    SetInteractable(claimWeaponButton.get(), false);
    SetInteractable(claimNoThanksButton.get(), false);
    shineActive = true;
    Ref<WinBonusController> self(this);
    screens::ScreenTween flash = unlockFlash;
    flash.from = AlphaOf(shineImage.get());
    Animate(flash, [self](float v) { SetAlpha(self->shineImage.get(), v); });
    Animate(
        unlockPop, [self](float v) { SetScale(self->gainProgressTransform.get(), 1 + v, 1 + v); }, {}, &ElasticCurve);
    SetText(progressText.get(), platform::Strings::Get("winbonus.unlocked"));
    UnlockCurrent();
    screens::PlaySound("unlockweapon");
    screens::After(unlockHold, [self] { self->CloseWeaponUnlock(); });
}

void WinBonusController::UnlockCurrent() {
    if (weaponUnlock) {
        auto& queue = *weaponUnlock;
        if (auto it = std::find(queue.begin(), queue.end(), currentUnlock); it != queue.end()) queue.erase(it);
    }
    auto& owned = GameData::weaponsUnlocked;
    if (std::find(owned.begin(), owned.end(), currentUnlock) == owned.end()) owned.push_back(currentUnlock);
    WeaponManager* wm = WeaponManager::instance.get();
    WeaponsData* data = Catalogue();
    if (wm && data && currentUnlock >= 0 && currentUnlock < data->count())
        wm->SetWeapon(data->getId(currentUnlock), true);
}

void WinBonusController::CloseUnlock() { CloseUnlockStage(true); }

void WinBonusController::CloseWeaponUnlock() { CloseUnlockStage(false); }

void WinBonusController::CloseUnlockStage(bool withButtons) {
    const float shine = AlphaOf(shineImage.get());
    shineActive = false;
    Ref<WinBonusController> self(this);
    Animate(
        fadeOut,
        [self, shine, withButtons](float v) {
            SetScale(self->gainProgressTransform.get(), v, v);
            SetAlpha(self->shineImage.get(), shine * v);
            if (!withButtons) return;
            SetAlpha(self->claimWeaponButtonGroup.get(), v);
            SetAlpha(self->claimNoThanksText.get(), v);
        },
        [self] {
            SetShown(self->progressStage.get(), false);
            SetShown(self->unlockStage.get(), false);
            self->DoCoinStage();
        });
}

void WinBonusController::DoCoinStage() {
    SetShown(coinsStage.get(), true);
    Ref<WinBonusController> self(this);
    Animate(
        coinsPopIn, [self](float v) { SetScale(self->coinsTransform.get(), v, v); },
        [self] { SetScale(self->coinsTransform.get(), 1, 1); }, &ElasticCurve);
    const int32_t old = GameData::coins;
    screens::ScreenTween count = coinsCount;
    count.to = static_cast<float>(coinReward);
    Animate(
        count,
        [self, old](float v) {
            const int32_t n = static_cast<int32_t>(std::floor(v));
            SetText(self->coinsText.get(), std::to_string(n));
            CoinCounter::UpdateCoinsDirty(SaturatedSum(old, n));
        },
        [self] {
            SetText(self->coinsText.get(), std::to_string(self->coinReward));
            self->ShowRewardAndContinue();
        });
}

void WinBonusController::ShowRewardAndContinue() {
    SetInteractable(rewardButton.get(), true);
    rewardCountEnabled = true;
    Ref<WinBonusController> self(this);
    Animate(buttonShow, [self](float v) { SetAlpha(self->rewardGroup.get(), v); });
    auto t = Animate(noThanksShow, [self](float v) { SetAlpha(self->bonusNoThanksText.get(), v); });
    t->SetOnStart([self] { SetShown(self->bonusNoThanksButton.get(), true); });
}

void WinBonusController::Update() {
    if (rewardCountEnabled) UpdatePointer();
    if (shineActive) {
        if (platform::RectTransform* shine = shineTransform.get())
            shine->Rotate({0, 0, shineDegreesPerSecond * platform::Time::deltaTime()});
    }
}

void WinBonusController::UpdatePointer() {
    rewardCount += platform::Time::deltaTime() * pointerSpeed * static_cast<float>(rewardCountSign);
    if (rewardCount <= 0 || rewardCount >= 1) {
        rewardCount = std::clamp(rewardCount, 0.0f, 1.0f);
        rewardCountSign = -rewardCountSign;
    }
    screens::SetTilt(rewardPointerTransform.get(), 90 - 180 * rewardCount);
    const int32_t m = GetMultiplier(rewardCount);
    if (m == multiplierCache) return;
    SetText(rewardCoinsText.get(), "+" + std::to_string(m * coinReward));
    multiplierCache = m;
}

void WinBonusController::MultiplyReward() {
    screens::SoundAndPulse();
    DNZQManager* bridge = DNZQManager::instance.get();
    if (!bridge || rewardTaken_) return;
    rewardCountEnabled = false;
    SetInteractable(rewardButton.get(), false);
    // The plain reward stays on offer while the video is asked for: a video that is not ready or
    // fails never calls back, and the player must still be able to go on.
    Ref<WinBonusController> self(this);
    bridge->OnShowAd("level_win_mfzs", [self] { self->MultipliedRewardEarned(); });
}

void WinBonusController::MultipliedRewardEarned() {
    if (rewardTaken_) return;
    rewardTaken_ = true;
    if (DNZQManager* bridge = DNZQManager::instance.get())
        bridge->OnTjCustom("ad_video_ready", "ad_pos", "level_win_mfzs");
    screens::PlaySound("extracoins");
    GiveCoinReward(multiplierCache);
    if (CoinFountain* fountain = rewardFountain.get()) {
        if (platform::Button* b = rewardButton.get()) fountain->Origin = Ref<platform::GameObject>(&b->gameObject());
        fountain->Target = coinBarPosition;
        fountain->gameObject().SetActive(true);
    }
    screens::After(coinCounterDelay, [] { CoinCounter::UpdateCoins(); });
    Ref<WinBonusController> self(this);
    screens::After(nextLevelDelay, [self] { self->LoadNextLevel(); });
    // Both buttons go off and the pointer stays on the zone that paid: the reward is taken, and
    // a press before the next level loads would pay and load once more.
    SetInteractable(rewardButton.get(), false);
    SetInteractable(bonusNoThanksButton.get(), false);
}

void WinBonusController::ContinueGame() {
    screens::SoundAndPulse();
    if (rewardTaken_) return;
    rewardTaken_ = true;
    SetInteractable(rewardButton.get(), false);
    SetInteractable(bonusNoThanksButton.get(), false);
    rewardCountEnabled = false;
    GameController* gc = GameController::instance.get();
    AdManager* ads = AdManager::instance.get();
    Ref<WinBonusController> self(this);
    auto close = [self] {
        self->LoadNextLevel();
        self->gameObject().SetActive(false);
    };
    if (!gc || !ads || gc->noAds || GameData::level < gc->interstitialStart || gc->interstitialBeforeWin) close();
    else ads->ShowInterstitial(close, false);
    GiveCoinReward(1);
    platform::PublisherStats::Custom("self_InGame",
                                     {{"level", std::to_string(GameData::level)}, {"result", "1"}, {"again", "0"}});
    DNZQManager* bridge = DNZQManager::instance.get();
    if (bridge && !bridge->GetChannel("oppo")) bridge->OnShowAdPlaque("level_win", GameData::level);
}

void WinBonusController::GiveCoinReward(int32_t multiplier) {
    const int64_t reward = int64_t{multiplier} * coinReward;
    const int64_t held =
        std::clamp<int64_t>(reward, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    GameData::coins = SaturatedSum(GameData::coins, static_cast<int32_t>(held));
    GameData::SaveGameData();
}

void WinBonusController::LoadNextLevel() {
    if (levelRequested_) return;
    levelRequested_ = true;
    if (GameController* gc = GameController::instance.get()) gc->LoadLevel(GameData::level);
}

void WinBonusController::Preview(WinBonusView view) {
    if (stageTimer_) stageTimer_->Stop();
    stageTimer_.reset();
    SetAlpha(overlay.get(), 0.4f);
    screens::SetTilt(BannerTransform.get(), 0);
    SetScale(BannerTransform.get(), 1, 1);
    SetScale(WinTextTransform.get(), 1, 1);
    if (view == WinBonusView::Coins) {
        PreviewCoins();
        return;
    }
    SetShown(progressStage.get(), true);
    SetScale(gainProgressTransform.get(), 1, 1);
    if (view == WinBonusView::Progress) {
        ShowGauge(std::min(unlockProgress + unlockStrength, kFullGauge));
        SetInteractable(extraProgressButton.get(), true);
        SetAlpha(extraProgressButtonGroup.get(), 1);
        SetShown(progressNoThanksButton.get(), true);
        SetAlpha(progressNoThanksText.get(), 1);
        return;
    }
    ShowGauge(1);
    SetShown(extraProgressButton.get(), false);
    SetShown(unlockStage.get(), true);
    shineActive = true;
    SetAlpha(shineImage.get(), 0.4f);
    SetInteractable(claimWeaponButton.get(), true);
    SetAlpha(claimWeaponButtonGroup.get(), 1);
    SetShown(claimNoThanksButton.get(), true);
    SetAlpha(claimNoThanksText.get(), 1);
}

void WinBonusController::PreviewCoins() {
    SetShown(progressStage.get(), false);
    SetShown(unlockStage.get(), false);
    SetShown(coinsStage.get(), true);
    SetScale(coinsTransform.get(), 1, 1);
    SetText(coinsText.get(), std::to_string(coinReward));
    SetInteractable(rewardButton.get(), true);
    rewardCountEnabled = true;
    SetAlpha(rewardGroup.get(), 1);
    SetShown(bonusNoThanksButton.get(), true);
    SetAlpha(bonusNoThanksText.get(), 1);
}

void RegisterWinBonusController() {
    static bool once = false;
    platform::TypeRegistry::Get().Register<WinBonusController>("WinBonusController");
    if (once) return;
    once = true;
    platform::OnProcessReset([] { WinBonusController::weaponUnlock.reset(); });
}
