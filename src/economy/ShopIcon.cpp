/*
 * Runs one slot of the weapon grid. Awake takes both pictures from the catalogue, and OnEnable
 * reads GameData afresh to choose between locked and unlocked, and between highlighted and dimmed.
 * SelectWeapon dims the slot held in the shared currentlySelected, takes its place and hands the
 * choice to the WeaponManager, or saves it directly when there is none. Through that one static
 * reference a slot can dim its predecessor without knowing the rest of the grid.
 */
#include "economy/ShopIcon.h"

#include <algorithm>
#include <cmath>

#include "game/GameData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Methods.h"
#include "platform/ui/Strings.h"
#include "platform/ui/Text.h"
#include "screens/WinBonusController.h"
#include "weapons/WeaponManager.h"
#include "weapons/WeaponsData.h"

platform::Ref<ShopIcon> ShopIcon::currentlySelected;

namespace {

// An index outside the list gives an empty reference, so a slot whose weapon has no picture gets
// an empty sprite instead of a read past the end.
platform::Ref<platform::Sprite> PictureOf(const std::vector<platform::Ref<platform::Sprite>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return {};
    return list[static_cast<size_t>(index)];
}

void Show(platform::Component* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

}  // namespace

void ShopIcon::RegisterFields(platform::Fields<ShopIcon>& f) {
    f.Add("weapon", &ShopIcon::weapon);
    f.Add("data", &ShopIcon::data);
    f.Add("iconSelected", &ShopIcon::iconSelected);
    f.Add("iconInactive", &ShopIcon::iconInactive);
    f.Add("iconImage", &ShopIcon::iconImage);
    f.Add("gunImage", &ShopIcon::gunImage);
    f.Add("gunLocked", &ShopIcon::gunLocked);
    f.Add("lockedLabel", &ShopIcon::lockedLabel);
}

void ShopIcon::RegisterMethods(platform::Methods<ShopIcon>& m) {
    m.Add("SelectWeapon", &ShopIcon::SelectWeapon);
    m.Add("Deselect", &ShopIcon::Deselect);
}

void ShopIcon::Awake() {
    WeaponsData* catalogue = data.get();
    if (!catalogue) return;
    if (auto* g = gunImage.get()) g->sprite = PictureOf(catalogue->uiImage, weapon);
    if (auto* g = gunLocked.get()) g->sprite = PictureOf(catalogue->uiBackground, weapon);
}

void ShopIcon::OnEnable() {
    const auto& unlocked = GameData::weaponsUnlocked;
    // The list holds catalogue indices and is read at each enabling, so a weapon unlocked while
    // the slot stays enabled changes its look the next time the slot is enabled.
    isLocked = std::find(unlocked.begin(), unlocked.end(), weapon) == unlocked.end();
    Show(gunImage.get(), !isLocked);
    Show(gunLocked.get(), isLocked);
    if (auto* label = lockedLabel.get()) label->SetActive(isLocked);
    if (isLocked) SayHowToUnlock();

    WeaponsData* catalogue = data.get();
    // The range test comes before getId, so the catalogue is asked only for indices below count().
    // With no weapon saved, no slot counts as in use.
    bool inUse = catalogue && weapon >= 0 && weapon < catalogue->count() && GameData::weapon &&
                 *GameData::weapon == catalogue->getId(weapon);
    isSelected = inUse;
    if (inUse) {
        currentlySelected = this;
        if (auto* i = iconImage.get()) i->sprite = iconSelected;
        SetGunAlpha(1);
        return;
    }
    if (auto* i = iconImage.get()) i->sprite = iconInactive;
    SetGunAlpha(0.5f);
}

void ShopIcon::SelectWeapon() {
    if (isLocked) return;
    // The old slot is dimmed before this one lights up. When the player taps the slot already
    // selected, old is this very slot, and the lines below undo the dimming; the other order would
    // leave it dark.
    if (ShopIcon* old = currentlySelected.get()) old->Deselect();
    isSelected = true;
    if (auto* i = iconImage.get()) i->sprite = iconSelected;
    currentlySelected = this;
    SetGunAlpha(1);
    WeaponsData* catalogue = data.get();
    WeaponManager* manager = WeaponManager::instance.get();
    if (!catalogue || weapon < 0 || weapon >= catalogue->count()) return;
    // With a manager present the choice is its business and this method writes nothing to GameData
    // itself.
    if (manager) {
        manager->SetWeapon(catalogue->getId(weapon), true);
        return;
    }
    // Without a weapon in the hand (the menu over a scene with no player) the choice is still kept.
    GameData::weapon = catalogue->getId(weapon);
    GameData::SaveGameData();
}

void ShopIcon::Deselect() {
    isSelected = false;
    if (auto* i = iconImage.get()) i->sprite = iconInactive;
    SetGunAlpha(0.5f);
}

void ShopIcon::SayHowToUnlock() {
    platform::GameObject* label = lockedLabel.get();
    platform::Text* text = label ? label->GetComponentInChildren<platform::Text>(true) : nullptr;
    WeaponsData* catalogue = data.get();
    if (!text || !catalogue) return;
    // Only the slot whose index NextUnlock returns shows a percentage; the other locked slots get
    // the general hint.
    if (WinBonusController::NextUnlock(catalogue->count()) != weapon) {
        text->text = platform::Strings::Get("shop.unlock_how");
        return;
    }
    // Clamped to 0..1 and rounded down, so the label never promises more than was earned: 0.456
    // shows 45, 0.999 shows 99, and 1.2 shows 100.
    const auto percent = static_cast<int64_t>(std::floor(std::clamp(GameData::weaponProgression, 0.0f, 1.0f) * 100));
    text->text = platform::Strings::Format("shop.unlock_next", percent);
}

// Fades the unlocked picture alone; the silhouette in gunLocked keeps its own alpha.
void ShopIcon::SetGunAlpha(float a) {
    if (auto* g = gunImage.get()) g->color.a = a;
}
