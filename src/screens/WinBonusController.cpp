/*
 * Hosts the win bonus screen: it keeps the elements, timings and shared state, and passes each
 * stage's steps to a short-lived stage object built over `*this`. ResetIU has to run before
 * OnEnable, because it builds the unlock queue and clears the once-per-screen flags. OnEnable
 * plays the opening and sets a timer that starts the progress stage, or the coin stage when
 * nothing is queued. The stages then call back into this class to reach the next one, while Update
 * moves the pointer and the shine as long as their flags are on. The queue is static, so it
 * outlives a single screen.
 */
#include "screens/WinBonusController.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>

#include "effects/CoinFountain.h"
#include "flow/GameController.h"
#include "game/GameData.h"
#include "game/GameEvents.h"
#include "platform/core/Log.h"
#include "platform/core/Methods.h"
#include "platform/core/ProcessState.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Strings.h"
#include "screens/ScreenTweens.h"
#include "screens/WinBonusCoinStage.h"
#include "screens/WinBonusProgressStage.h"
#include "screens/WinBonusUnlockStage.h"
#include "screens/WinController.h"
#include "services/DNZQManager.h"
#include "weapons/WeaponManager.h"
#include "weapons/WeaponsData.h"

using platform::Ref;
using screens::SetAlpha;
using screens::SetScale;
using screens::SetShown;
using screens::SetText;

// No value and an empty vector mean different things: without a value the queue has not been built
// yet, while an empty one says that no weapon is left to unlock. ResetIU and OnEnable test for
// both before they use the progress stage.
std::optional<std::vector<int32_t>> WinBonusController::weaponUnlock;

// Each string is the key a field is found by, so renaming one breaks whatever sets the field under
// the old name. The private flags and stageTimer_ are left out, since they hold only the state of
// the screen now running.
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
    // Whatever is set here for the progress, the strength and the target is overwritten by the
    // progress stage's Reset whenever the queue has entries.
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

// The methods listed here take no arguments. GiveCoinReward and Preview need one and are not
// registered.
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

// Null stands for a missing manager as well as for a manager without data, so callers check the
// result each time. The pointer is borrowed and not kept.
WeaponsData* WinBonusController::Catalogue() {
    WeaponManager* wm = WeaponManager::instance.get();
    return wm ? wm->data.get() : nullptr;
}

// In C++ the remainder takes the sign of the dividend, hence the correction: with length 3, index
// 7 gives 1, and index -1 gives remainder -1 and then 2. `length` must be above 0, so an empty
// queue has to be ruled out before the call.
int32_t WinBonusController::WrapIndex(int32_t index, int32_t length) {
    int32_t r = index % length;
    return r < 0 ? r + length : r;
}

// Order matters: the queue has to exist before the progress stage is reset, because that reset
// dereferences it.
void WinBonusController::ResetIU() {
    rewardTaken_ = false;
    levelRequested_ = false;
    unlocked_ = false;
    BuildUnlockQueue();
    WinOpening{overlay, BannerTransform, WinTextTransform, &ElasticCurve, opening}.Reset();
    WinBonusCoinStage(*this).Reset();
    // With no queue, or an empty one, there is no target weapon to prepare. The gauge fields then
    // keep their old values, and OnEnable goes to the coin stage without reading them.
    if (weaponUnlock && !weaponUnlock->empty()) WinBonusProgressStage(*this).Reset();
    // All three stages start hidden; the stage that runs turns its own object on.
    SetShown(coinsStage.get(), false);
    SetShown(progressStage.get(), false);
    SetShown(unlockStage.get(), false);
}

// The callbacks copy the Refs instead of capturing `this`, because offers are built as temporaries
// by RewardOffer and its siblings and are gone before the tweens finish.
void WinBonusOffer::Show(const screens::ScreenTween& groupShow, const screens::ScreenTween& noThanksShow) const {
    screens::Animate(groupShow, [g = group](float v) { screens::SetAlpha(g.get(), v); });
    auto t = screens::Animate(noThanksShow, [text = noThanksText](float v) { screens::SetAlpha(text.get(), v); });
    t->SetOnStart([button = noThanksButton] { SetShown(button.get(), true); });
}

// The `screens::` prefix is required: inside this struct the plain name finds this one-argument
// member and would not compile. Only the look changes here; hiding the buttons or switching them
// off is left to the caller.
void WinBonusOffer::SetAlpha(float alpha) const {
    screens::SetAlpha(group.get(), alpha);
    screens::SetAlpha(noThanksText.get(), alpha);
}

namespace {

// Every catalogue index after the default that is not owned yet, in ascending order.
std::vector<int32_t> UnlockQueueFor(int catalogueSize) {
    // For a catalogue of 5 with weapons 0 and 2 owned the result is {1, 3, 4}. A catalogue of 0 or
    // 1 gives an empty queue, since index 0 is never queued.
    std::vector<int32_t> queue;
    const auto& owned = GameData::weaponsUnlocked;
    for (int32_t i = 1; i < catalogueSize; ++i)
        if (std::find(owned.begin(), owned.end(), i) == owned.end()) queue.push_back(i);
    return queue;
}

}  // namespace

// Uses the same wrap as the progress stage's Reset, so both name the same weapon, but does not
// write the wrapped position back to GameData.
int32_t WinBonusController::NextUnlock(int catalogueSize) {
    const std::vector<int32_t> queue = weaponUnlock ? *weaponUnlock : UnlockQueueFor(catalogueSize);
    if (queue.empty()) return -1;
    const auto n = static_cast<int32_t>(queue.size());
    // GameData::unlockWeapon is a position in the queue, not a catalogue index. With the queue {1,
    // 3, 4} and a saved 4, the position wraps to 1 and the result is weapon 3.
    return queue[static_cast<size_t>(WrapIndex(GameData::unlockWeapon, n))];
}

void WinBonusController::BuildUnlockQueue() {
    // Tests whether a value exists, not whether there are entries: a queue that has run empty
    // counts as built and is not made again.
    if (weaponUnlock) return;
    WeaponsData* data = Catalogue();
    if (!data) {
        // Built later, once a catalogue is there; until then there is nothing to unlock.
        platform::Log::Error("WinBonusController: no weapon catalogue, so no weapon to unlock");
        // Leaves weaponUnlock without a value, so the next ResetIU tries again. Storing an empty
        // queue here would end unlocking until the process reset.
        return;
    }
    weaponUnlock = UnlockQueueFor(data->count());
}

// The value decides how many levels fill a gauge: two at 0.5, three at 0.33333, four at 0.25.
// Three steps of 0.33333 add up to only 0.99999, which is why a gauge counts as full above
// kFullGauge and not at exactly 1. Zero and negative values, as when the catalogue is missing,
// fall to 0.25.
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

// Expects ResetIU to have run for this showing.
void WinBonusController::OnEnable() {
    events::Publish(events::LevelCovered{true});
    WinOpening{overlay, BannerTransform, WinTextTransform, &ElasticCurve, opening}.Play();
    Ref<WinBonusController> self(this);
    // Decided now and carried into the timer, so a later change to the queue does not alter which
    // stage comes first.
    const bool progress = weaponUnlock && !weaponUnlock->empty();
    stageTimer_ = screens::After(stageDelay, [self, progress] {
        // Dropped before the stage starts, so that a later Preview finds no timer to stop.
        self->stageTimer_.reset();
        if (progress) self->DoProgressStage();
        else self->DoCoinStage();
    });
    ShowHeadshotRate();
    DNZQManager* bridge = DNZQManager::instance.get();
    // Everything below concerns advertisements only. Anything the screen needs without the bridge,
    // such as the headshot line, has to stay above this return.
    if (!bridge) return;
    if (bridge->GetChannel("oppo")) bridge->OnShowAdPlaque("level_win", GameData::level);
    // Both placements are checked as the screen opens, well before either button is offered.
    if (platform::Button* b = extraProgressButton.get()) bridge->CheckAdReady("fast_mfzs", &b->gameObject());
    if (platform::Button* b = claimWeaponButton.get()) bridge->CheckAdReady("box_mfzs", &b->gameObject());
}

// Pairs with the LevelCovered{true} sent by OnEnable; without it, listeners would go on taking the
// level as covered after the screen is gone.
void WinBonusController::OnDisable() { events::Publish(events::LevelCovered{false}); }

// The line is always written, with 0 when there is no game controller or its shootNum is 0. The
// percentage is cut, not rounded: 3 headshots on 4 enemies show 75, and 2 on 3 show 66.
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

// The stage object lasts only for the call, while the tweens it starts run on. Callbacks therefore
// hold a Ref to the screen and come back through these methods or build a new stage object.
void WinBonusController::DoProgressStage() { WinBonusProgressStage(*this).Show(); }
void WinBonusController::ShowExtraProgress() { WinBonusProgressStage(*this).ShowExtraProgress(); }
void WinBonusController::HideExtraProgress() { WinBonusProgressStage(*this).HideExtraProgress(); }
void WinBonusController::CloseProgress() { WinBonusProgressStage(*this).Close(); }
void WinBonusController::GiveExtraProgress() { WinBonusProgressStage(*this).GiveExtraProgress(); }
void WinBonusController::NoExtraProgress() { WinBonusProgressStage(*this).NoExtraProgress(); }

void WinBonusController::ShowUnlockOptions() { WinBonusUnlockStage(*this).ShowOptions(); }
void WinBonusController::DoUnlock() { WinBonusUnlockStage(*this).Unlock(); }
void WinBonusController::RemoveUnlockButtons() { WinBonusUnlockStage(*this).RemoveButtons(); }
// This and CloseWeaponUnlock run the same closing steps and differ only in the flag they pass.
void WinBonusController::CloseUnlock() { WinBonusUnlockStage(*this).Close(true); }
void WinBonusController::CloseWeaponUnlock() { WinBonusUnlockStage(*this).Close(false); }
void WinBonusController::GiveWeapon() { WinBonusUnlockStage(*this).GiveWeapon(); }
void WinBonusController::NoUnlock() { WinBonusUnlockStage(*this).NoUnlock(); }

// Reached from the opening timer when nothing is queued, and from the end of the progress stage's
// closing fade.
void WinBonusController::DoCoinStage() { WinBonusCoinStage(*this).Show(); }
void WinBonusController::ShowRewardAndContinue() { WinBonusCoinStage(*this).ShowRewardAndContinue(); }
void WinBonusController::MultiplyReward() { WinBonusCoinStage(*this).MultiplyReward(); }
void WinBonusController::ContinueGame() { WinBonusCoinStage(*this).ContinueGame(); }
void WinBonusController::GiveCoinReward(int32_t multiplier) { WinBonusCoinStage(*this).GiveCoinReward(multiplier); }

// The two flags are independent, so both movements can run in one frame. A stage object holds just
// a reference, which makes building one per frame cheap.
void WinBonusController::Update() {
    if (rewardCountEnabled) WinBonusCoinStage(*this).UpdatePointer();
    if (shineActive) WinBonusUnlockStage(*this).TurnShine();
}

void WinBonusController::Preview(WinBonusView view) {
    // Without this the opening's timer would still fire and start a live stage on top of the
    // preview.
    if (stageTimer_) stageTimer_->Stop();
    stageTimer_.reset();
    SetAlpha(overlay.get(), 0.4f);
    screens::SetTilt(BannerTransform.get(), 0);
    SetScale(BannerTransform.get(), 1, 1);
    SetScale(WinTextTransform.get(), 1, 1);
    if (view == WinBonusView::Coins) {
        WinBonusCoinStage(*this).Preview();
        return;
    }
    // The unlock view needs the progress stage's object too, because it shows the same gauge. The
    // coin view has returned by now and leaves that object hidden.
    SetShown(progressStage.get(), true);
    SetScale(gainProgressTransform.get(), 1, 1);
    if (view == WinBonusView::Progress) WinBonusProgressStage(*this).Preview();
    else WinBonusUnlockStage(*this).Preview();
}

// The type is registered on every call, but the reset hook only on the first, so repeated calls do
// not pile up hooks.
void RegisterWinBonusController() {
    static bool once = false;
    platform::TypeRegistry::Get().Register<WinBonusController>("WinBonusController");
    if (once) return;
    once = true;
    // The queue is static and would otherwise survive a process reset, still reflecting the
    // weapons owned before it. Cleared, it is rebuilt from the current GameData by the next
    // ResetIU.
    platform::OnProcessReset([] { WinBonusController::weaponUnlock.reset(); });
}
