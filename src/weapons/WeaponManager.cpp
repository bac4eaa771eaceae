/*
 * Shows one weapon model at a time and keeps `active` and `controller` pointing at it. The
 * catalogue turns a key into an id, and that id is the index into `weapons`, so both must have the
 * same order. SetWeapon writes the choice to GameData and ConfirmWeapon reads it back, while Show
 * does the switch.
 */
#include "weapons/WeaponManager.h"

#include "game/GameData.h"
#include "game/GameEvents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Methods.h"
#include "platform/core/ProcessState.h"
#include "platform/core/TypeRegistry.h"

platform::Ref<WeaponManager> WeaponManager::instance;

void WeaponManager::RegisterFields(platform::Fields<WeaponManager>& f) {
    f.Add("data", &WeaponManager::data);
    f.Add("weapons", &WeaponManager::weapons);
}

void WeaponManager::RegisterMethods(platform::Methods<WeaponManager>& m) {
    m.Add("ConfirmWeapon", static_cast<void (WeaponManager::*)()>(&WeaponManager::ConfirmWeapon));
}

void WeaponManager::Awake() {
    instance = platform::Ref<WeaponManager>(this);
    // The callback holds a reference instead of `this`, so an event that arrives after the manager
    // is gone does nothing.
    platform::Ref<WeaponManager> self(this);
    coverListener_ = events::Subscribe<events::LevelCovered>([self](const events::LevelCovered& e) {
        if (WeaponManager* manager = self.get()) manager->Cover(e.covered);
    });
    if (WeaponsData* catalogue = data.get()) catalogue->PreparePictures();
    ConfirmWeapon();
}

void WeaponManager::OnDestroy() {
    events::Unsubscribe(coverListener_);
    // A newer manager may have taken over `instance`; only the current holder clears it.
    if (instance.get() == this) instance.reset();
}

void WeaponManager::SetWeapon(const std::string& value, bool save) {
    WeaponsData* catalogue = data.get();
    // Unknown keys are refused before they can reach the saved data.
    if (!catalogue || catalogue->getId(value) == -1) return;
    GameData::weapon = value;
    if (save) GameData::SaveGameData();
    ConfirmWeapon();
}

void WeaponManager::ConfirmWeapon() { Show(GameData::weapon.value_or(std::string())); }

void WeaponManager::ConfirmWeapon(const std::string& weapon) { Show(weapon); }

void WeaponManager::Show(const std::string& key) {
    WeaponsData* catalogue = data.get();
    if (!catalogue || key == selectedKey) return;
    selectedKey = key;
    if (selectedId >= 0 && selectedId < static_cast<int>(weapons.size()))
        if (platform::GameObject* shown = weapons[static_cast<size_t>(selectedId)].get()) shown->SetActive(false);
    selectedId = catalogue->getId(key);
    if (selectedId == -1) {
        selectedId = 0;
        // The key is replaced as well as the id, so a later request for "default" returns early.
        selectedKey = "default";
        platform::Log::Debug("Weapon Manager: ID does not exist, default weapon selected");
    }
    if (selectedId >= static_cast<int>(weapons.size()) || !weapons[static_cast<size_t>(selectedId)]) {
        platform::Log::Error("Weapon Manager on '" + gameObject().name + "' has no model for weapon " +
                             std::to_string(selectedId) + " (\"" + selectedKey + "\")");
        // The old model is already hidden, so its references are dropped too and nobody uses its
        // gun.
        active.reset();
        controller.reset();
        return;
    }
    platform::GameObject* model = weapons[static_cast<size_t>(selectedId)].get();
    active = platform::Ref<platform::GameObject>(model);
    // The model may still be inactive at this point, hence the `true`.
    controller = platform::Ref<GunController>(model->GetComponentInChildren<GunController>(true));
    model->SetActive(true);
    // A weapon equipped under the win screen (an unlock) stays out of sight as the old one was.
    if (covered_) HideModel();
}

void WeaponManager::Cover(bool covered) {
    covered_ = covered;
    if (covered) {
        HideModel();
        return;
    }
    // The list can include renderers of a weapon swapped out while covered; those are switched
    // back on too.
    for (const platform::Ref<platform::Renderer>& r : hidden_)
        if (platform::Renderer* renderer = r.get()) renderer->SetEnabled(true);
    hidden_.clear();
}

void WeaponManager::HideModel() {
    platform::GameObject* model = active.get();
    if (!model) return;
    for (platform::Renderer* r : model->GetComponentsInChildren<platform::Renderer>()) {
        // Renderers that were already off are not noted, so uncovering does not switch them on. It
        // also keeps a second cover from listing one twice.
        if (!r->enabled()) continue;
        r->SetEnabled(false);
        hidden_.emplace_back(r);
    }
}

void RegisterWeaponManager() {
    platform::TypeRegistry::Get().Register<WeaponManager>("WeaponManager");
    // The type is registered on every call, but the reset hook only on the first.
    static bool resetRegistered = false;
    if (resetRegistered) return;
    resetRegistered = true;
    platform::OnProcessReset([] { WeaponManager::instance.reset(); });
}
