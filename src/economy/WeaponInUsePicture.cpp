/*
 * Polls GameData::weapon every frame and changes the sprite when the key does, with shownKey_
 * holding the last key handled.
 */
#include "economy/WeaponInUsePicture.h"

#include "game/GameData.h"
#include "weapons/WeaponsData.h"

void WeaponInUsePicture::RegisterFields(platform::Fields<WeaponInUsePicture>& f) {
    f.Add("data", &WeaponInUsePicture::data);
    f.Add("image", &WeaponInUsePicture::image);
}

void WeaponInUsePicture::OnEnable() {
    // Forgetting the key makes Follow look the picture up again at each enabling, even for an
    // unchanged weapon.
    shownKey_.clear();
    Follow();
}

void WeaponInUsePicture::Update() { Follow(); }

void WeaponInUsePicture::Follow() {
    const std::string weapon = GameData::weapon.value_or(std::string());
    if (weapon == shownKey_ && !shownKey_.empty()) return;
    WeaponsData* catalogue = data.get();
    platform::Image* picture = image.get();
    if (!catalogue || !picture) return;
    // Recorded only after both references resolve, so a missing catalogue or image is tried again
    // on the next frame.
    shownKey_ = weapon;
    // A key the catalogue does not know shows the default weapon, as the hand does.
    int index = catalogue->getId(weapon);
    if (index < 0) index = 0;
    if (index >= static_cast<int>(catalogue->uiImage.size())) return;
    picture->sprite = catalogue->uiImage[static_cast<size_t>(index)];
}
