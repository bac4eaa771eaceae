/*
 * Keeps the large weapon picture in step with GameData::weapon by polling: OnEnable and Update
 * both call CheckWeapon, which returns early while the key matches selectedKey. The panel
 * therefore needs no link to whatever changes the weapon, since a new key is picked up at the next
 * check. The more-games button is shown or hidden once per enabling, from the channel the bridge
 * reports; without a bridge it stays hidden.
 */
#include "economy/ShopController.h"

#include "game/GameData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Methods.h"
#include "platform/core/Time.h"
#include "platform/sdk/PublisherPay.h"
#include "services/DNZQManager.h"
#include "weapons/WeaponsData.h"

void ShopController::RegisterFields(platform::Fields<ShopController>& f) {
    f.Add("data", &ShopController::data);
    f.Add("gun", &ShopController::gun);
    f.Add("shineTransform", &ShopController::shineTransform);
    f.Add("moreGameBtn", &ShopController::moreGameBtn);
}

void ShopController::RegisterMethods(platform::Methods<ShopController>& m) {
    m.Add("OnMoreGame", &ShopController::OnMoreGame);
    m.Add("CheckWeapon", &ShopController::CheckWeapon);
}

void ShopController::OnEnable() {
    CheckWeapon();
    DNZQManager* bridge = DNZQManager::instance.get();
    bool oppo = bridge && bridge->GetChannel("oppo");
    if (auto* b = moreGameBtn.get()) b->SetActive(oppo);
}

void ShopController::Update() {
    // The step is per 1/60 s, so multiplying by 60 gives 0.12 * 60 = 7.2 degrees per second at any
    // frame rate.
    if (auto* shine = shineTransform.get()) shine->Rotate({0, 0, platform::Time::deltaTime() * kShineStep * 60});
    CheckWeapon();
}

void ShopController::CheckWeapon() {
    const std::string weapon = GameData::weapon.value_or(std::string());
    // An empty key never counts as already shown, so while no weapon is saved the lookup below
    // runs on every call.
    if (selectedKey == weapon && !selectedKey.empty()) return;
    selectedKey = weapon;
    WeaponsData* catalogue = data.get();
    platform::Image* picture = gun.get();
    if (!catalogue || !picture) return;
    int index = catalogue->getId(weapon);
    // A saved key the catalogue does not know keeps the last picture rather than showing nothing.
    if (index < 0 || index >= static_cast<int>(catalogue->uiImage.size())) return;
    picture->sprite = catalogue->uiImage[static_cast<size_t>(index)];
}

void ShopController::OnMoreGame() { platform::PublisherPay::OpenMoreGames(); }
