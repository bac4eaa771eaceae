#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Image.h"

class WeaponsData;

/// An image that shows the picture of the weapon in use (GameData::weapon), such as the main
/// menu's shop button: the player sees the gun they hold, and a new one from the next frame on.
class WeaponInUsePicture : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<WeaponInUsePicture>& f);

    platform::Ref<WeaponsData> data;
    platform::Ref<platform::Image> image;

    void OnEnable() override;
    void Update() override;

private:
    void Follow();
    std::string shownKey_;
};
