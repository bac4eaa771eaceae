#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/FieldsFwd.h"
#include "platform/ui/Sprite.h"

/// The weapon catalogue, a data asset shared by the weapon manager, the game controller, the shop and
/// the win screens. A weapon's position in `id` is its catalogue number; the three lists are parallel.
///   {"type": "WeaponsData", "name": "weapons", "id": ["default", ...], "models": ["weapon-default", ...]}
/// `models` names each weapon's template; its two shop pictures are made from it (a plain generated
/// card until PreparePictures has drawn the model). `uiImage` and `uiBackground` may both name sprites instead.
class WeaponsData : public platform::Asset {
public:
    /// The weapon keys, by catalogue number.
    std::vector<std::string> id;
    /// Shop and progress picture of each weapon (the lit model).
    std::vector<platform::Ref<platform::Sprite>> uiImage;
    /// Locked or background picture of each weapon (the model's dark silhouette).
    std::vector<platform::Ref<platform::Sprite>> uiBackground;
    /// The template of each weapon's model in the hand ("weapon-<key>"), by catalogue number.
    std::vector<std::string> models;

    /// The catalogue number of `key` (exact, case-sensitive), or -1.
    int getId(const std::string& key) const;
    /// The key of catalogue number `index`, which must lie within the catalogue.
    const std::string& getId(int index) const;
    int count() const { return static_cast<int>(id.size()); }

    /// Reads the JSON description and checks that the lists agree; every problem is reported with its path.
    static std::unique_ptr<platform::Asset> Load(const platform::Json& j, platform::LoadContext& ctx,
                                                 const std::string& path);

    /// Makes weapon `index` show `image` (lit) and `silhouette` (locked); the catalogue keeps them.
    void SetPictures(int index, std::unique_ptr<platform::Sprite> image, std::unique_ptr<platform::Sprite> silhouette);
    /// Gives every weapon without pictures a plain generated pair (a light and a dark card).
    void FillMissingPictures();
    /// Replaces the generated cards by pictures drawn from each weapon's model (`models`): the lit gun
    /// with an outline, and its dark silhouette for the locked state. The models are taken now and
    /// rendered the first time a picture's pixels are needed. Runs once; later calls return at once. Call it before
    /// showing the pictures (the weapon manager does when it wakes). Pictures named in content are kept; a model that
    /// cannot be found is logged and keeps its card.
    void PreparePictures();
    /// Side of the square shop pictures, in pixels.
    static constexpr int kPictureSize = 256;

private:
    // Pictures made for this catalogue rather than named from content.
    std::vector<std::unique_ptr<platform::Sprite>> ownedPictures_;
    // Catalogue numbers whose pictures are the generated cards, which drawn pictures may replace.
    std::vector<bool> generated_;
    bool picturesPrepared_ = false;
    void DrawPictures(int index);
};
