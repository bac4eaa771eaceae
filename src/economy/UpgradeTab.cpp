/*
 * Sells one upgrade a level at a time, for coins or for a rewarded advertisement. Awake copies the
 * level from the save data and derives the price from it; both ways of paying end in DoUpgrade,
 * where force skips the coin test and the payment. Update compares the coins with the price each
 * frame, so spending in one tab also updates the button of another. Advertisements pass through a
 * cool-down shared by the tabs, which starts when the reward callback runs and not when the button
 * is pressed.
 */
#include "economy/UpgradeTab.h"

#include <algorithm>

#include "economy/EpochSeconds.h"
#include "game/GameData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Methods.h"
#include "platform/core/Random.h"
#include "platform/sdk/Vibration.h"
#include "platform/ui/Strings.h"
#include "screens/CoinCounter.h"
#include "services/DNZQManager.h"
#include "services/SoundPlayer.h"
#include "tween/Tween.h"

using Kestrove::Ease;
using Kestrove::Tween;
using platform::Ref;

int UpgradeTab::rvTimer = 0;
int UpgradeTab::rvCooldown = 5;
bool UpgradeTab::isPlaying = false;

namespace {

void Play(const char* name, float pitch) {
    if (SoundPlayer* s = SoundPlayer::instance.get()) s->play(name, pitch, 1);
}

}  // namespace

void UpgradeTab::RegisterFields(platform::Fields<UpgradeTab>& f) {
    f.Add("upgradeKey", &UpgradeTab::upgradeKey);
    f.Add("upgradeTitle", &UpgradeTab::upgradeTitle);
    f.Add("glowImage", &UpgradeTab::glowImage);
    f.Add("titleText", &UpgradeTab::titleText);
    f.Add("levelText", &UpgradeTab::levelText);
    f.Add("coinCostText", &UpgradeTab::coinCostText);
    f.Add("coinButton", &UpgradeTab::coinButton);
    f.Add("coinButtonGroup", &UpgradeTab::coinButtonGroup);
    f.Add("adButton", &UpgradeTab::adButton);
    f.Add("adString", &UpgradeTab::adString);
}

void UpgradeTab::RegisterMethods(platform::Methods<UpgradeTab>& m) {
    m.Add("DoUpgrade", &UpgradeTab::DoUpgrade);
    m.Add("DoAdUpgrade", &UpgradeTab::DoAdUpgrade);
}

int UpgradeTab::getCost(int lvl) {
    // Levels are counted from 0, so case 0 is the first purchase. Anything outside 0 to 2 falls to
    // the default price.
    switch (lvl) {
        case 0: return 100;
        case 1: return 200;
        case 2: return 400;
        default: return 800;
    }
}

void UpgradeTab::Awake() {
    if (auto* t = titleText.get()) t->text = platform::Strings::Get(upgradeTitle);
    upgradeLevel = GameData::GetUpgradeKey(upgradeKey);
    if (auto* g = glowImage.get()) g->color.a = 0;
    if (coinButton) coinButton->gameObject().SetActive(true);
    cost = getCost(upgradeLevel);
    ShowTexts();
}

void UpgradeTab::ShowTexts() {
    // Shown counting from 1: with nothing bought the tab reads level 1. Widening to 64 bits before
    // adding keeps the sum from overflowing.
    if (auto* t = levelText.get()) t->text = platform::Strings::Format("upgrade.level", int64_t{upgradeLevel} + 1);
    if (auto* t = coinCostText.get()) t->text = std::to_string(cost);
}

void UpgradeTab::OnEnable() {
    if (DNZQManager* bridge = DNZQManager::instance.get())
        bridge->CheckAdReady(adString, adButton ? &adButton->gameObject() : nullptr);
}

void UpgradeTab::Update() {
    platform::Button* button = coinButton.get();
    if (!button) return;
    // Having exactly the price is enough: 200 coins buy the level that costs 200.
    bool affordable = GameData::coins >= cost;
    if (!affordable && isPlaying) {
        button->gameObject().SetActive(true);
        button->interactable = false;
        if (auto* g = coinButtonGroup.get()) g->alpha = 0.5f;
        return;
    }
    button->gameObject().SetActive(affordable);
    if (!affordable) return;
    button->interactable = true;
    if (auto* g = coinButtonGroup.get()) g->alpha = 1;
}

void UpgradeTab::DoUpgrade(bool force) {
    // The last level the tab can count to: nothing more to sell or grant.
    if (upgradeLevel >= GameData::kMaxUpgrade) return;
    if (!force) {
        // The coins are tested here again because the button's state is refreshed only in Update.
        // A second press before that refresh would otherwise take the total below zero.
        if (isPlaying || GameData::coins < cost) return;
        Play("buy", platform::Random::Range(0.9f, 1.1f));
        platform::Vibration::Peek();
    } else {
        Play("buy", platform::Random::Range(0.9f, 1.1f));
    }
    if (glowImage) {
        // The tween's callback keeps its own reference and tests it at each step, so the fade from
        // 1 to 0 can outlast the image.
        Ref<platform::Image> glow = glowImage;
        glowTween = Tween::New();
        glowTween->SetEase(Ease::OutQuad).SetTime(0.15f).SetStart(1).SetEnd(0).SetOnUpdate([glow](float v, float) {
            if (glow) glow->color.a = v;
        });
    }
    if (!force) {
        // The payment and the new level are both put into GameData before the single save below,
        // so one save carries the two together. Saving in between could record a payment without
        // its level.
        GameData::coins -= cost;
        CoinCounter::UpdateCoins();
    }
    GameData::AddUpgradeKey(upgradeKey, 1);
    GameData::SaveGameData();
    // The tab's own copy must rise by the same one as the save data. The price is derived after
    // it: the first purchase takes the level from 0 to 1 and the price from 100 to 200.
    upgradeLevel += 1;
    cost = getCost(upgradeLevel);
    ShowTexts();
}

void UpgradeTab::DoAdUpgrade() {
    Play("mousedown", 1);
    platform::Vibration::Peek();
    DNZQManager* bridge = DNZQManager::instance.get();
    if (!canShowAd()) {
        if (bridge) bridge->ShowTip(platform::Strings::Get("tip.ad_not_loaded"));
        return;
    }
    if (!bridge) return;
    // The reward arrives in a callback, so the tab is held by reference and looked up again when
    // it runs. The timer is static and can be reset without a tab.
    Ref<UpgradeTab> self(this);
    bridge->OnShowAd(adString, [self] {
        ResetAdTimer();
        if (UpgradeTab* tab = self.get()) tab->DoUpgrade(true);
        isPlaying = false;
    });
}

// The boundary is included: with the last reward at 1000 and a cool-down of 5, second 1004 refuses
// and 1005 allows.
bool UpgradeTab::canShowAd() { return WrappedDifference(SecondsSinceEpoch(), rvTimer) >= rvCooldown; }

void UpgradeTab::ResetAdTimer() { rvTimer = SecondsSinceEpoch(); }
