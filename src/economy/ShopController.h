#pragma once
#include <string>

#include "flow/GameScreen.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

class WeaponsData;

/// The weapon shop panel: a large picture of the weapon in use behind a spinning shine, over a
/// grid of ShopIcon slots. Weapons are chosen here, never bought.
class ShopController : public GameScreen {
public:
    static void RegisterFields(platform::Fields<ShopController>& f);
    static void RegisterMethods(platform::Methods<ShopController>& m);

    platform::Ref<WeaponsData> data;
    platform::Ref<platform::Image> gun;
    platform::Ref<platform::RectTransform> shineTransform;
    platform::Ref<platform::GameObject> moreGameBtn;

    /// The weapon the big picture shows; empty until the first check.
    std::string selectedKey;

    /// Makes the big picture follow GameData.weapon.
    void CheckWeapon();
    /// Opens the publisher's more-games page.
    void OnMoreGame();

    void OnEnable() override;
    void Update() override;

    /// Degrees per 1/60 s the shine turns.
    static constexpr float kShineStep = 0.12f;
};
