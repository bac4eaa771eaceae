#include "screens/WinBonusController.h"

#include "effects/CoinFountain.h"

std::optional<std::vector<int32_t>> WinBonusController::weaponUnlock;

void WinBonusController::RegisterFields(platform::Fields<WinBonusController>& f) {
    f.Add("overlay", &WinBonusController::overlay);
    f.Add("ElasticCurve", &WinBonusController::ElasticCurve);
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

void WinBonusController::ResetIU() {}
void WinBonusController::DoProgressStage() {}
void WinBonusController::ShowExtraProgress() {}
void WinBonusController::HideExtraProgress() {}
void WinBonusController::CloseProgress() {}
void WinBonusController::ShowUnlockOptions() {}
void WinBonusController::DoUnlock() {}
void WinBonusController::RemoveUnlockButtons() {}
void WinBonusController::CloseUnlock() {}
void WinBonusController::CloseWeaponUnlock() {}
void WinBonusController::GiveExtraProgress() {}
void WinBonusController::NoExtraProgress() {}
void WinBonusController::GiveWeapon() {}
void WinBonusController::NoUnlock() {}
void WinBonusController::DoCoinStage() {}
void WinBonusController::ShowRewardAndContinue() {}
void WinBonusController::MultiplyReward() {}
void WinBonusController::ContinueGame() {}
void WinBonusController::ResetCoinStage() {}
void WinBonusController::ResetProgressStage() {}
void WinBonusController::StoreProgress() {}
void WinBonusController::ShowHeadshotRate() {}
void WinBonusController::SoundAndPulse() {}
void WinBonusController::LoadNextLevel() {}
void WinBonusController::UpdatePointer() {}
float WinBonusController::GetUnlockStrength(int32_t) { return 0.25f; }
int32_t WinBonusController::GetMultiplier(float) { return 1; }
void WinBonusController::GiveCoinReward(int32_t) {}
void WinBonusController::Preview(WinBonusView) {}
void WinBonusController::FillGauge(float, std::function<void()>) {}
void WinBonusController::ShowGauge(float) {}

void RegisterWinBonusController() {
    platform::TypeRegistry::Get().Register<WinBonusController>("WinBonusController");
}
