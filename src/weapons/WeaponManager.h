#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/render/Renderer.h"
#include "weapons/GunController.h"
#include "weapons/WeaponsData.h"

/// Shows the equipped weapon's model in the player's hand and hands its gun to the shooting code.
/// One per level scene; the scene leaves every model inactive but model 0. While a screen covers
/// the level (events::LevelCovered) the model in the hand is not drawn.
class WeaponManager : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<WeaponManager>& f);
    static void RegisterMethods(platform::Methods<WeaponManager>& m);

    /// The manager of the current scene, set when it is first activated.
    static platform::Ref<WeaponManager> instance;

    platform::Ref<WeaponsData> data;
    /// The models in the hand, by catalogue number; each carries a GunController.
    std::vector<platform::Ref<platform::GameObject>> weapons;
    /// The model shown now.
    platform::Ref<platform::GameObject> active;
    /// The gun of `active`, read by the player's shooting and death.
    platform::Ref<GunController> controller;
    /// Catalogue number shown now.
    int selectedId = 0;
    /// Key shown now; "none" until the first weapon is shown.
    std::string selectedKey = "none";

    /// Equips and stores the weapon with key `value` (written to the save file when `save`).
    /// A key the catalogue lacks is never stored.
    void SetWeapon(const std::string& value, bool save);
    /// Shows the stored weapon (GameData::weapon).
    void ConfirmWeapon();
    /// Shows the weapon with key `weapon` without storing it: a weapon lent for this scene only.
    void ConfirmWeapon(const std::string& weapon);

    void Awake() override;
    void OnDestroy() override;

private:
    void Show(const std::string& key);
    void Cover(bool covered);
    void HideModel();

    int coverListener_ = 0;
    bool covered_ = false;
    /// The renderers hidden under the covering screen, drawn again when it goes.
    std::vector<platform::Ref<platform::Renderer>> hidden_;
};

/// Registers WeaponManager (for content) and the reset of its `instance`. Idempotent.
void RegisterWeaponManager();
