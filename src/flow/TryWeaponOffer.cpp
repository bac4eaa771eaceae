/*
 * Offers a locked weapon on loan before some levels. OnCheckTry tests the conditions, has
 * GetRandWeaponLock put a catalogue index in tryWeaponId, sets the icon, opens the panel and
 * starts the decline button's timer. GetTryWeapon then goes through the ad bridge to
 * PlayTriedWeapon, which starts the level and confirms that same index, while CancelTryWeapon only
 * starts the level; both ways close the panel. The catalogue comes from the GameController on the
 * same object.
 */
#include "flow/TryWeaponOffer.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/GameController.h"
#include "game/GameData.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/TypeRegistry.h"
#include "services/DNZQManager.h"
#include "weapons/WeaponManager.h"
#include "weapons/WeaponsData.h"

namespace {

void SetObjectShown(platform::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

platform::GameObject* ObjectOf(const platform::Ref<platform::Button>& button) {
    platform::Button* b = button.get();
    return b ? &b->gameObject() : nullptr;
}

}  // namespace

void TryWeaponOffer::RegisterFields(platform::Fields<TryWeaponOffer>& f) {
    f.Add("tryPanel", &TryWeaponOffer::tryPanel);
    f.Add("tryImage", &TryWeaponOffer::tryImage);
    f.Add("tryGet", &TryWeaponOffer::tryGet);
    f.Add("tryCancel", &TryWeaponOffer::tryCancel);
}

GameController* TryWeaponOffer::Controller() const { return gameObject().GetComponent<GameController>(); }

// Zero without a controller or catalogue; OnCheckTry then makes no offer even when nothing is
// unlocked, since 0 >= 0.
int TryWeaponOffer::CatalogueCount() const {
    const GameController* controller = Controller();
    const WeaponsData* catalogue = controller ? controller->data.get() : nullptr;
    return catalogue ? catalogue->count() : 0;
}

bool TryWeaponOffer::OnCheckTry() {
    DNZQManager* bridge = DNZQManager::instance.get();
    if (static_cast<int>(GameData::weaponsUnlocked.size()) >= CatalogueCount() || !bridge ||
        !bridge->CheckAdReady(kTryAdPosition))
        return false;
    // The stored level counts from 0: level 1 gives 2 % 3 = 2 and level 4 gives 5 % 3 = 2, so both
    // may have the offer, while level 2 gives 0 and hides the panel.
    if ((GameData::level + 1) % 3 != 2) {
        SetObjectShown(tryPanel.get(), false);
        return false;
    }
    // The list may hold repeats, so a short list does not promise a locked weapon.
    if (!GetRandWeaponLock()) return false;
    ShowTryIcon();
    SetObjectShown(tryPanel.get(), true);
    SetObjectShown(ObjectOf(tryCancel), false);
    Invoke("ShowCancel", kShowCancelDelay, [this] { ShowCancel(); });
    return true;
}

bool TryWeaponOffer::GetRandWeaponLock() {
    std::vector<int32_t> locked;
    const std::vector<int32_t>& owned = GameData::weaponsUnlocked;
    const int count = CatalogueCount();
    for (int32_t i = 0; i < count; ++i)
        if (std::find(owned.begin(), owned.end(), i) == owned.end()) locked.push_back(i);
    if (locked.empty()) return false;
    // A lone locked weapon is offered again even if it was the last one; the redraw loop below
    // would never end on it.
    if (locked.size() == 1) {
        tryWeaponId = locked.front();
        return true;
    }
    const int n = static_cast<int>(locked.size());
    int32_t pick = locked[static_cast<size_t>(platform::Random::Range(0, n))];
    // At least two different indices are in the list here, so a redraw can find another. With 2
    // and 5 locked and 5 offered last, a drawn 5 is thrown back until 2 comes up.
    while (tryWeaponId != kNoTryWeapon && pick == tryWeaponId)
        pick = locked[static_cast<size_t>(platform::Random::Range(0, n))];
    tryWeaponId = pick;
    return true;
}

void TryWeaponOffer::ShowTryIcon() {
    platform::Image* image = tryImage.get();
    const GameController* controller = Controller();
    const WeaponsData* catalogue = controller ? controller->data.get() : nullptr;
    if (!image || !catalogue) {
        platform::Log::Warning(fmt::format("TryWeaponOffer: {}; the offer shows no icon",
                                           image ? "no weapon catalogue" : "tryImage is not set"));
        return;
    }
    // A negative id such as kNoTryWeapon turns into a huge size_t, so the one comparison below
    // refuses it too.
    const auto index = static_cast<size_t>(tryWeaponId);
    if (index >= catalogue->uiImage.size()) {
        platform::Log::Warning("TryWeaponOffer: the weapon catalogue has no icon for weapon " +
                               std::to_string(tryWeaponId));
        return;
    }
    image->sprite = catalogue->uiImage[index];
}

void TryWeaponOffer::ShowCancel() { SetObjectShown(ObjectOf(tryCancel), true); }

void TryWeaponOffer::GetTryWeapon() {
    DNZQManager* bridge = DNZQManager::instance.get();
    if (!bridge) return;
    // The callback may run after this component is gone, so it holds a Ref and asks it again
    // instead of keeping a raw this.
    platform::Ref<TryWeaponOffer> self(this);
    bridge->OnShowAd(kTryAdPosition, [self] {
        if (TryWeaponOffer* offer = self.get()) offer->PlayTriedWeapon();
    });
}

void TryWeaponOffer::PlayTriedWeapon() {
    if (DNZQManager* bridge = DNZQManager::instance.get())
        bridge->OnTjCustom("ad_video_ready", "ad_pos", kTryAdPosition);
    GameController* controller = Controller();
    if (controller) controller->StartLevel();
    WeaponManager* weapons = WeaponManager::instance.get();
    const WeaponsData* catalogue = controller ? controller->data.get() : nullptr;
    // The level has been started by now if there is a controller; failing this test costs only the
    // loan, and the panel still closes.
    if (weapons && catalogue && tryWeaponId >= 0 && tryWeaponId < catalogue->count())
        weapons->ConfirmWeapon(catalogue->getId(tryWeaponId));
    else platform::Log::Warning("TryWeaponOffer: no weapon manager or catalogue to lend the offered weapon");
    SetObjectShown(tryPanel.get(), false);
    SetObjectShown(ObjectOf(tryCancel), false);
}

void TryWeaponOffer::CancelTryWeapon() {
    if (GameController* controller = Controller()) controller->StartLevel();
    SetObjectShown(ObjectOf(tryCancel), false);
    SetObjectShown(tryPanel.get(), false);
}

void TryWeaponOffer::Withdraw() {
    // Must be the name OnCheckTry gave to Invoke, or the timer would still show the button after
    // the panel closed.
    CancelInvoke("ShowCancel");
    SetObjectShown(tryPanel.get(), false);
}

void RegisterTryWeaponOffer() { platform::TypeRegistry::Get().Register<TryWeaponOffer>("TryWeaponOffer"); }
