/*
 * Turns the catalogue's JSON into parallel lists and supplies a lit and a dark picture where
 * content names none. Load reports problems to the context and returns null if it added one, so a
 * length mismatch means no catalogue at all. With neither picture list named, it fills in flat
 * cards at once and marks them in generated_. PreparePictures later swaps marked cards for sprites
 * that render their models when pixels are first needed. Cards and drawn pictures both go in
 * through SetPictures, which leaves ownership in ownedPictures_ and mere references in uiImage and
 * uiBackground.
 */
#include "weapons/WeaponsData.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/MeshPicture.h"
#include "platform/render/Renderer.h"
#include "weapons/GunController.h"

namespace {
const std::set<std::string> kKeys = {"type", "name", "id", "models", "uiImage", "uiBackground"};

// A list of the catalogue's length, or an error naming the list and both lengths.
bool SameLength(const std::string& list, size_t length, size_t expected, platform::LoadContext& ctx,
                const std::string& path) {
    if (length == expected) return true;
    ctx.Error(path + "/" + list, "has " + std::to_string(length) + " entries but \"id\" has " +
                                     std::to_string(expected) + " (one per weapon)");
    return false;
}

// Reports an empty list, empty keys and repeated keys, and goes on after each so one load shows
// them together. getId(key) stops at the first match, so a repeated key would leave the later
// weapon out of reach.
void CheckKeys(const std::vector<std::string>& ids, platform::LoadContext& ctx, const std::string& path) {
    if (ids.empty()) ctx.Error(path + "/id", "the catalogue needs at least one weapon");
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i].empty()) ctx.Error(path + "/id/" + std::to_string(i), "a weapon key must not be empty");
        auto first = std::find(ids.begin(), ids.end(), ids[i]);
        // The first match sits before i only for a repeat: in ["a", "b", "a"], i = 2 finds
        // position 0 and reports /id/2 as already weapon 0.
        if (first != ids.begin() + static_cast<long>(i))
            ctx.Error(path + "/id/" + std::to_string(i),
                      "the key \"" + ids[i] + "\" is already weapon " + std::to_string(first - ids.begin()));
    }
}
}  // namespace

int WeaponsData::getId(const std::string& key) const {
    auto at = std::find(id.begin(), id.end(), key);
    return at == id.end() ? -1 : static_cast<int>(at - id.begin());
}

const std::string& WeaponsData::getId(int index) const {
    assert(index >= 0 && index < count() && "catalogue number out of range");
    // Static, because the function returns a reference that must outlive the call. It serves
    // builds where the assert is compiled out.
    static const std::string none;
    if (index < 0 || index >= count()) return none;
    return id[static_cast<size_t>(index)];
}

std::unique_ptr<platform::Asset> WeaponsData::Load(const platform::Json& j, platform::LoadContext& ctx,
                                                   const std::string& path) {
    // The context may already hold errors from elsewhere; comparing counts at the end fails this
    // asset only for its own.
    const size_t errorsBefore = ctx.errors.size();
    platform::OnlyKeys(j, kKeys, ctx, path);
    auto data = std::make_unique<WeaponsData>();
    if (!j.contains("id")) {
        ctx.Error(path + "/id", "expected the list of weapon keys");
        return nullptr;
    }
    platform::FieldCodec<std::vector<std::string>>::Load(j["id"], data->id, ctx, path + "/id");
    CheckKeys(data->id, ctx, path);
    const size_t n = data->id.size();
    // `models` may be left out; the list then stays empty and DrawPictures leaves the cards as
    // they are.
    if (j.contains("models")) {
        platform::FieldCodec<std::vector<std::string>>::Load(j["models"], data->models, ctx, path + "/models");
        SameLength("models", data->models.size(), n, ctx, path);
    }
    using SpriteList = std::vector<platform::Ref<platform::Sprite>>;
    if (j.contains("uiImage")) {
        platform::FieldCodec<SpriteList>::Load(j["uiImage"], data->uiImage, ctx, path + "/uiImage");
        // Counted in the JSON itself, so the check does not depend on references that are resolved
        // later.
        if (j["uiImage"].is_array()) SameLength("uiImage", j["uiImage"].size(), n, ctx, path);
    }
    if (j.contains("uiBackground")) {
        platform::FieldCodec<SpriteList>::Load(j["uiBackground"], data->uiBackground, ctx, path + "/uiBackground");
        if (j["uiBackground"].is_array()) SameLength("uiBackground", j["uiBackground"].size(), n, ctx, path);
    }
    if (j.contains("uiImage") != j.contains("uiBackground"))
        ctx.Error(path,
                  "\"uiImage\" and \"uiBackground\" are named together, or neither (pictures drawn from \"models\")");
    if (ctx.errors.size() != errorsBefore) return nullptr;
    // Named pictures resolve only after the whole file is read; the generated ones are made now.
    if (!j.contains("uiImage") && !j.contains("uiBackground")) data->FillMissingPictures();
    return data;
}

// A null picture leaves that slot as it was, and an index outside the catalogue is ignored.
// Replaced pictures stay in ownedPictures_, so a reference to an old card taken elsewhere still
// points to a live sprite.
void WeaponsData::SetPictures(int index, std::unique_ptr<platform::Sprite> image,
                              std::unique_ptr<platform::Sprite> silhouette) {
    if (index < 0 || index >= count()) return;
    const auto i = static_cast<size_t>(index);
    uiImage.resize(id.size());
    uiBackground.resize(id.size());
    if (image) {
        image->name = id[i] + "-image";
        // The reference is taken before the move empties `image`; the sprite itself stays at the
        // same address on the heap.
        uiImage[i] = platform::Ref<platform::Sprite>(image.get());
        ownedPictures_.push_back(std::move(image));
    }
    if (silhouette) {
        silhouette->name = id[i] + "-locked";
        uiBackground[i] = platform::Ref<platform::Sprite>(silhouette.get());
        ownedPictures_.push_back(std::move(silhouette));
    }
}

void WeaponsData::FillMissingPictures() {
    uiImage.resize(id.size());
    uiBackground.resize(id.size());
    for (int i = 0; i < count(); ++i) {
        const auto at = static_cast<size_t>(i);
        std::unique_ptr<platform::Sprite> image, silhouette;
        platform::ShapeDesc card;
        // Stand-ins until the model is drawn; the UI scales them to the picture's place.
        card.size = {64, 64};
        card.radius = 12;
        if (!uiImage[at]) {
            card.color = platform::Color(0.95f, 0.78f, 0.25f);
            image = platform::GenerateSprite(card);
        }
        if (!uiBackground[at]) {
            card.color = platform::Color(0.08f, 0.09f, 0.12f);
            silhouette = platform::GenerateSprite(card);
        }
        generated_.resize(id.size(), false);
        // Only a weapon that lacked both pictures is marked, so a drawn pair can never replace a
        // picture that content named.
        if (image && silhouette) generated_[at] = true;
        SetPictures(i, std::move(image), std::move(silhouette));
    }
}

namespace {

/// A weapon's lit picture and its dark twin, rendered together the first time either is shown.
class PicturePair {
public:
    explicit PicturePair(platform::MeshPicture picture) : picture_(std::move(picture)) {}
    // Moves the pixels out, so each half can be taken once; a second call for the same half would
    // return an empty buffer.
    std::vector<uint8_t> Take(bool lit) {
        Draw();
        return std::move(lit ? lit_ : dark_);
    }

private:
    void Draw() {
        // A flag rather than a test for empty buffers, since Take empties them and the model would
        // be rendered again for the second half.
        if (drawn_) return;
        drawn_ = true;
        const int size = WeaponsData::kPictureSize;
        lit_ = picture_.Render();
        // The silhouette is made before either outline is drawn; made afterwards, it would take in
        // the lit picture's outline as part of the gun's shape.
        dark_ = platform::MeshPicture::Silhouette(lit_, platform::Color(0.09f, 0.1f, 0.14f));
        platform::MeshPicture::Outline(lit_, size, size, platform::Color(0.1f, 0.11f, 0.2f), 5);
        platform::MeshPicture::Outline(dark_, size, size, platform::Color(0.42f, 0.45f, 0.55f), 3);
    }
    platform::MeshPicture picture_;
    std::vector<uint8_t> lit_, dark_;
    bool drawn_ = false;
};

}  // namespace

void WeaponsData::PreparePictures() {
    if (picturesPrepared_) return;
    // Set before the loop and never cleared, so a weapon whose template is missing is not tried
    // again by a later call.
    picturesPrepared_ = true;
    // generated_ is empty when content named the pictures, hence the size check before the lookup.
    for (int i = 0; i < count(); ++i)
        if (static_cast<size_t>(i) < generated_.size() && generated_[static_cast<size_t>(i)]) DrawPictures(i);
}

void WeaponsData::DrawPictures(int index) {
    const auto at = static_cast<size_t>(index);
    if (at >= models.size() || models[at].empty()) return;
    const platform::GameObject* model = platform::Content::Template(models[at]);
    if (!model) {
        platform::Log::Error("Weapon catalogue \"" + name + "\": no template \"" + models[at] + "\" for weapon \"" +
                             id[at] + "\" (content/prefabs/" + models[at] + ".json); it keeps a plain picture");
        return;
    }
    // The shop shows the gun alone, without the hand that holds it.
    const GunController* gun = model->GetComponent<GunController>();
    const platform::GameObject* hand = gun ? gun->hand.get() : nullptr;
    platform::MeshPicture picture(kPictureSize, kPictureSize);
    picture.SetView(glm::normalize(glm::vec3(-1, -0.35f, 0.3f)), platform::kUp, 14);
    // Lit from over the viewer's shoulder, so the side the shop shows is the bright one.
    picture.light.direction = glm::normalize(glm::vec3(-0.45f, -0.8f, -0.35f));
    // Leaves out the hand's own renderer and those of everything below it. A model without a
    // GunController, or whose gun names no hand, is drawn whole.
    picture.AddObject(*model, [hand](const platform::Renderer& r) {
        return !hand || (&r.gameObject() != hand && !r.transform().IsChildOf(hand->transform()));
    });
    // Nothing to draw: returning here, before SetPictures, keeps the card.
    if (picture.empty()) return;
    generated_[at] = false;
    // Shared by the painters of both sprites: whichever is painted first renders the two halves,
    // and the other finds its half ready. The pair lives as long as a painter holds it.
    auto pair = std::make_shared<PicturePair>(std::move(picture));
    auto sprite = [pair](bool lit) {
        return std::make_unique<platform::Sprite>(kPictureSize, kPictureSize,
                                                  platform::Sprite::Painter([pair, lit] { return pair->Take(lit); }));
    };
    SetPictures(index, sprite(true), sprite(false));
}
