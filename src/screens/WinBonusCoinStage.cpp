/*
 * Plays the coin part of the win bonus screen: the reward counts up, a pointer swings over the
 * multiplier zones, and the player either asks for a video to multiply the reward or continues
 * with the plain one. The state lives in the controller behind s_, so delayed callbacks simply
 * build a new WinBonusCoinStage around it. Both choices end in GiveCoinReward and LoadNextLevel.
 * The flag rewardTaken_ lets one of them pay, and levelRequested_ lets one load through.
 */
#include "screens/WinBonusCoinStage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "effects/CoinFountain.h"
#include "flow/GameController.h"
#include "game/GameData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/sdk/PublisherStats.h"
#include "screens/CoinCounter.h"
#include "screens/ScreenTweens.h"
#include "screens/WinBonusController.h"
#include "services/AdManager.h"
#include "services/DNZQManager.h"

using platform::Ref;
using screens::Animate;
using screens::SetAlpha;
using screens::SetInteractable;
using screens::SetScale;
using screens::SetShown;
using screens::SetText;

void WinBonusCoinStage::Reset() {
    SetScale(s_.coinsTransform.get(), 0, 0);
    SetText(s_.coinsText.get(), "0");
    SetAlpha(s_.rewardGroup.get(), 0);
    SetInteractable(s_.rewardButton.get(), false);
    // 90 degrees is where UpdatePointer puts the pointer for a rewardCount of 0, so the first
    // swing starts without a jump.
    screens::SetTilt(s_.rewardPointerTransform.get(), 90);
    SetText(s_.rewardCoinsText.get(), "+" + std::to_string(s_.coinReward));
    s_.rewardCount = 0;
    s_.rewardCountSign = 1;
    s_.rewardCountEnabled = false;
    SetShown(s_.bonusNoThanksButton.get(), false);
    // Hidden but switched on again, because taking a reward switches it off.
    SetInteractable(s_.bonusNoThanksButton.get(), true);
    SetAlpha(s_.bonusNoThanksText.get(), 0);
}

void WinBonusCoinStage::Show() {
    SetShown(s_.coinsStage.get(), true);
    Ref<WinBonusController> self(&s_);
    Animate(
        s_.coinsPopIn, [self](float v) { SetScale(self->coinsTransform.get(), v, v); },
        [self] { SetScale(self->coinsTransform.get(), 1, 1); }, &s_.ElasticCurve);
    // The balance is captured before the count starts. The tween only changes what is displayed:
    // with 120 coins held and a reward of 50, v = 20.7 shows 20 and passes 140 to the counter,
    // while GameData::coins stays at 120 until a reward is taken.
    const int32_t old = GameData::coins;
    // A copy, so putting the reward in as the end value leaves the template's tween unchanged.
    screens::ScreenTween count = s_.coinsCount;
    count.to = static_cast<float>(s_.coinReward);
    Animate(
        count,
        [self, old](float v) {
            const int32_t n = static_cast<int32_t>(std::floor(v));
            SetText(self->coinsText.get(), std::to_string(n));
            CoinCounter::UpdateCoinsDirty(SaturatedSum(old, n));
        },
        [self] {
            // Writes the exact reward, since rounding down could leave the last step one short.
            SetText(self->coinsText.get(), std::to_string(self->coinReward));
            self->ShowRewardAndContinue();
        });
}

void WinBonusCoinStage::ShowRewardAndContinue() {
    SetInteractable(s_.rewardButton.get(), true);
    s_.rewardCountEnabled = true;
    s_.RewardOffer().Show(s_.buttonShow, s_.noThanksShow);
}

void WinBonusCoinStage::UpdatePointer() {
    s_.rewardCount += platform::Time::deltaTime() * s_.pointerSpeed * static_cast<float>(s_.rewardCountSign);
    if (s_.rewardCount <= 0 || s_.rewardCount >= 1) {
        // Held to the end before turning, so the next step moves back inside. At 0.98 a step of
        // 0.05 gives 1.03, which becomes 1 with the direction reversed.
        s_.rewardCount = std::clamp(s_.rewardCount, 0.0f, 1.0f);
        s_.rewardCountSign = -s_.rewardCountSign;
    }
    // Turns 0, 0.5 and 1 into 90, 0 and -90 degrees.
    screens::SetTilt(s_.rewardPointerTransform.get(), 90 - 180 * s_.rewardCount);
    const int32_t m = WinBonusController::GetMultiplier(s_.rewardCount);
    // The label is rewritten only when the pointer enters another zone. The cached multiplier is
    // also the one MultipliedRewardEarned pays.
    if (m == s_.multiplierCache) return;
    SetText(s_.rewardCoinsText.get(), "+" + std::to_string(m * s_.coinReward));
    s_.multiplierCache = m;
}

void WinBonusCoinStage::MultiplyReward() {
    screens::SoundAndPulse();
    DNZQManager* bridge = DNZQManager::instance.get();
    if (!bridge || s_.rewardTaken_) return;
    // Stopping the pointer before the video fixes the multiplier the player pressed on.
    s_.rewardCountEnabled = false;
    SetInteractable(s_.rewardButton.get(), false);
    // The plain reward stays on offer while the video is asked for: a video that is not ready or
    // fails never calls back, and the player must still be able to go on.
    Ref<WinBonusController> self(&s_);
    bridge->OnShowAd("level_win_mfzs", [self] { WinBonusCoinStage(*self).MultipliedRewardEarned(); });
}

void WinBonusCoinStage::MultipliedRewardEarned() {
    // Tested again because the player may have continued with the plain reward while the video was
    // being asked for.
    if (s_.rewardTaken_) return;
    s_.rewardTaken_ = true;
    if (DNZQManager* bridge = DNZQManager::instance.get())
        bridge->OnTjCustom("ad_video_ready", "ad_pos", "level_win_mfzs");
    screens::PlaySound("extracoins");
    // Paid and saved before the effects and timers, so the coins do not depend on those finishing.
    GiveCoinReward(s_.multiplierCache);
    if (CoinFountain* fountain = s_.rewardFountain.get()) {
        // Origin and target are set before the fountain is activated, so they are in place when it
        // switches on.
        if (platform::Button* b = s_.rewardButton.get()) fountain->Origin = Ref<platform::GameObject>(&b->gameObject());
        fountain->Target = s_.coinBarPosition;
        fountain->gameObject().SetActive(true);
    }
    screens::After(s_.coinCounterDelay, [] { CoinCounter::UpdateCoins(); });
    Ref<WinBonusController> self(&s_);
    screens::After(s_.nextLevelDelay, [self] { WinBonusCoinStage(*self).LoadNextLevel(); });
    // Both buttons go off and the pointer stays on the zone that paid: the reward is taken, and a
    // press before the next level loads would pay and load once more.
    SetInteractable(s_.rewardButton.get(), false);
    SetInteractable(s_.bonusNoThanksButton.get(), false);
}

void WinBonusCoinStage::ContinueGame() {
    screens::SoundAndPulse();
    if (s_.rewardTaken_) return;
    s_.rewardTaken_ = true;
    SetInteractable(s_.rewardButton.get(), false);
    SetInteractable(s_.bonusNoThanksButton.get(), false);
    s_.rewardCountEnabled = false;
    GameController* gc = GameController::instance.get();
    AdManager* ads = AdManager::instance.get();
    Ref<WinBonusController> self(&s_);
    // Shared by both routes below: run at once when no interstitial is due, otherwise handed to
    // the ad as its callback.
    auto close = [self] {
        WinBonusCoinStage(*self).LoadNextLevel();
        self->gameObject().SetActive(false);
    };
    // With an interstitialStart of 3, level 2 goes straight on and level 3 can show the ad. It is
    // also skipped when ads are off or the interstitial is set to come before the win screen.
    if (!gc || !ads || gc->noAds || GameData::level < gc->interstitialStart || gc->interstitialBeforeWin) close();
    else ads->ShowInterstitial(close, false);
    // Outside the callback, so the payment does not wait for the ad to close.
    GiveCoinReward(1);
    platform::PublisherStats::Custom("self_InGame",
                                     {{"level", std::to_string(GameData::level)}, {"result", "1"}, {"again", "0"}});
    DNZQManager* bridge = DNZQManager::instance.get();
    if (bridge && !bridge->GetChannel("oppo")) bridge->OnShowAdPlaque("level_win", GameData::level);
}

void WinBonusCoinStage::GiveCoinReward(int32_t multiplier) {
    // Multiplied in 64 bits and then held to the 32-bit range: 5 times 500,000,000 is
    // 2,500,000,000, which becomes 2,147,483,647 instead of wrapping.
    const int64_t reward = int64_t{multiplier} * s_.coinReward;
    const int64_t held =
        std::clamp<int64_t>(reward, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    GameData::coins = SaturatedSum(GameData::coins, static_cast<int32_t>(held));
    GameData::SaveGameData();
}

void WinBonusCoinStage::LoadNextLevel() {
    // The timer after a multiplied reward and the close after a plain one both lead here; the
    // first request wins and later ones do nothing.
    if (s_.levelRequested_) return;
    s_.levelRequested_ = true;
    if (GameController* gc = GameController::instance.get()) gc->LoadLevel(GameData::level);
}

// Jumps to the finished look without tweens; the coin balance is neither changed nor saved.
void WinBonusCoinStage::Preview() {
    SetShown(s_.progressStage.get(), false);
    SetShown(s_.unlockStage.get(), false);
    SetShown(s_.coinsStage.get(), true);
    SetScale(s_.coinsTransform.get(), 1, 1);
    SetText(s_.coinsText.get(), std::to_string(s_.coinReward));
    SetInteractable(s_.rewardButton.get(), true);
    s_.rewardCountEnabled = true;
    SetAlpha(s_.rewardGroup.get(), 1);
    SetShown(s_.bonusNoThanksButton.get(), true);
    SetAlpha(s_.bonusNoThanksText.get(), 1);
}
