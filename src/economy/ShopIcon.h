#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

class WeaponsData;

/// One weapon slot of the shop grid: its picture when unlocked, a silhouette and a lock label
/// when not, which says how to unlock it (the weapon the win screen's gauge fills toward shows
/// how full it is); a tap chooses an unlocked weapon.
class ShopIcon : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<ShopIcon>& f);
    static void RegisterMethods(platform::Methods<ShopIcon>& m);

    int weapon = 0;  ///< catalogue index
    platform::Ref<WeaponsData> data;
    platform::Ref<platform::Sprite> iconSelected;
    platform::Ref<platform::Sprite> iconInactive;
    platform::Ref<platform::Image> iconImage;
    platform::Ref<platform::Image> gunImage;
    platform::Ref<platform::Image> gunLocked;
    platform::Ref<platform::GameObject> lockedLabel;

    bool isSelected = false;
    bool isLocked = false;
    /// The icon highlighted now, shared by the whole grid.
    static platform::Ref<ShopIcon> currentlySelected;

    /// The icon's button: chooses this weapon (saved) unless it is locked.
    void SelectWeapon();
    void Deselect();

    void Awake() override;
    void OnEnable() override;

private:
    void SetGunAlpha(float a);
    void SayHowToUnlock();
};
