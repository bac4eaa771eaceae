/*
 * Checks the two stages of WeaponsData: Load, which validates a JSON catalogue and gives it
 * generated cards, and PreparePictures, which replaces those cards with pictures drawn from the
 * models. LoadCatalogue runs the first stage with its own context, so that the asset and the
 * errors can be examined together. Sprite pointers are compared to tell a replaced picture from a
 * kept one, and pixels are read to judge what was drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "GameHarness.h"
#include "platform/core/Asset.h"
#include "weapons/WeaponsData.h"

namespace {

struct Loaded {
    std::unique_ptr<platform::Asset> asset;
    std::vector<std::string> errors;
    // Null when the catalogue was refused, since casting a null pointer gives null. The struct
    // keeps ownership, so the result is valid only while it lives.
    WeaponsData* data() const { return dynamic_cast<WeaponsData*>(asset.get()); }
};

// The file name and the path "/assets/3" are what the error messages are expected to begin with,
// so the expectations below depend on both.
Loaded LoadCatalogue(const char* text) {
    platform::LoadContext ctx;
    ctx.file = "assets/weapons.json";
    Loaded out;
    out.asset = WeaponsData::Load(platform::Json::parse(text), ctx, "/assets/3");
    out.errors = ctx.errors;
    return out;
}

// Looks for a part of a message, so a case can quote just the telling words, such as "at least one
// weapon".
bool Mentions(const std::vector<std::string>& errors, const std::string& text) {
    for (const auto& e : errors)
        if (e.find(text) != std::string::npos) return true;
    return false;
}

TEST(WeaponsData, ACatalogueWithoutPicturesGetsAGeneratedPairPerWeapon) {
    gametest::GameHarness h;
    Loaded l = LoadCatalogue(R"({"type": "WeaponsData", "name": "w", "id": ["default", "rivet"],
                                 "models": ["weapon-default", "weapon-rivet"]})");
    ASSERT_TRUE(l.errors.empty()) << l.errors.front();
    ASSERT_NE(l.data(), nullptr);
    EXPECT_EQ(l.data()->getId("rivet"), 1);
    EXPECT_EQ(l.data()->getId(1), "rivet");
    ASSERT_EQ(l.data()->uiImage.size(), 2u);
    ASSERT_EQ(l.data()->uiBackground.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(l.data()->uiImage[i]);
        ASSERT_TRUE(l.data()->uiBackground[i]);
        // The open and the locked picture must be two sprites, not one shared by both lists.
        EXPECT_NE(l.data()->uiImage[i].get(), l.data()->uiBackground[i].get());
        EXPECT_GT(l.data()->uiImage[i]->width(), 0);
    }
}

TEST(WeaponsData, BadCataloguesAreRefusedWithWhatAndWhere) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    // Positions count from 0: in the list with "default" twice, the second one is reported at id/2
    // as a repeat of weapon 0.
    const Case cases[] = {
        {R"({"type": "WeaponsData", "name": "w"})", "/assets/3/id: expected the list of weapon keys"},
        {R"({"type": "WeaponsData", "name": "w", "id": []})", "at least one weapon"},
        {R"({"type": "WeaponsData", "name": "w", "id": "default"})", "/assets/3/id: expected a list"},
        {R"({"type": "WeaponsData", "name": "w", "id": ["default", "rivet", "default"]})",
         "/assets/3/id/2: the key \"default\" is already weapon 0"},
        {R"({"type": "WeaponsData", "name": "w", "id": ["default", ""]})",
         "/assets/3/id/1: a weapon key must not be empty"},
        {R"({"type": "WeaponsData", "name": "w", "id": ["default", "rivet"], "models": ["weapon-default"]})",
         "/assets/3/models: has 1 entries but \"id\" has 2"},
        {R"({"type": "WeaponsData", "name": "w", "id": ["default"], "uiImage": ["a", "b"]})",
         "/assets/3/uiImage: has 2 entries"},
        {R"({"type": "WeaponsData", "name": "w", "id": ["default"], "colour": "red"})",
         "/assets/3/colour: unknown key"},
        {R"({"type": "WeaponsData", "name": "w", "id": ["default"], "uiImage": ["a"]})",
         "/assets/3: \"uiImage\" and \"uiBackground\" are named together"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Loaded l = LoadCatalogue(c.text);
        EXPECT_EQ(l.asset, nullptr);
        EXPECT_TRUE(Mentions(l.errors, c.mentions)) << (l.errors.empty() ? "no error" : l.errors.front());
        // Searching backwards from position 0 can match only at the start, so this requires the
        // file name at the front of every error, not just the one looked for.
        for (const auto& e : l.errors) EXPECT_EQ(e.rfind("assets/weapons.json: ", 0), 0u) << e;
    }
}

TEST(WeaponsData, ShopPicturesAreDrawnFromEachModelWithADarkLockedTwin) {
    gametest::GameHarness h;
    auto* data = platform::AssetRegistry::Get().Find<WeaponsData>("weapons");
    ASSERT_NE(data, nullptr);
    // Kept only to compare addresses; it must not be read once PreparePictures has replaced the
    // sprite.
    const platform::Sprite* card = data->uiImage[0].get();
    data->PreparePictures();
    EXPECT_NE(data->uiImage[0].get(), card) << "the generated card is replaced";
    std::vector<std::vector<bool>> shapes;
    for (int i = 0; i < data->count(); ++i) {
        SCOPED_TRACE(data->getId(i));
        const platform::Sprite& lit = *data->uiImage[static_cast<size_t>(i)];
        const platform::Sprite& locked = *data->uiBackground[static_cast<size_t>(i)];
        ASSERT_EQ(lit.width(), WeaponsData::kPictureSize);
        ASSERT_EQ(locked.width(), WeaponsData::kPictureSize);
        std::vector<bool> shape;
        int opaque = 0, bright = 0, darkOnes = 0;
        // Four bytes per pixel with alpha last. The locked picture is read at the same offsets, so
        // both must have the same dimensions.
        for (size_t p = 0; p + 3 < lit.pixels().size(); p += 4) {
            const bool solid = lit.pixels()[p + 3] == 255;
            shape.push_back(solid);
            opaque += solid;
            // The strongest channel decides, so a saturated colour such as (200, 0, 0) counts as
            // bright although its average is low.
            if (solid && std::max({lit.pixels()[p], lit.pixels()[p + 1], lit.pixels()[p + 2]}) > 150) ++bright;
            const auto* d = &locked.pixels()[p];
            if (d[3] == 255 && std::max({d[0], d[1], d[2]}) < 40) ++darkOnes;
        }
        const int area = WeaponsData::kPictureSize * WeaponsData::kPictureSize;
        // With an area of 600 pixels, more than 100 and fewer than 450 must be opaque: this
        // catches both an almost empty picture and one filled to its edges.
        EXPECT_GT(opaque, area / 6) << "the gun fills the picture";
        EXPECT_LT(opaque, area * 3 / 4);
        EXPECT_GT(bright, opaque / 5) << "lit in its colours";
        EXPECT_GT(darkOnes, opaque / 2) << "the locked picture is a dark silhouette";
        shapes.push_back(std::move(shape));
    }
    // Starting b after a compares each pair once and no shape with itself.
    for (size_t a = 0; a < shapes.size(); ++a)
        for (size_t b = a + 1; b < shapes.size(); ++b) {
            size_t differ = 0;
            // Counts the pixels that are solid in just one of the two shapes. More than 4 percent
            // must differ: over 400 in a shape of 10000.
            for (size_t p = 0; p < shapes[a].size(); ++p) differ += shapes[a][p] != shapes[b][p];
            EXPECT_GT(differ, shapes[a].size() / 25)
                << data->getId(int(a)) << " and " << data->getId(int(b)) << " have distinct silhouettes";
        }
    // A second call must leave the drawn sprite in place, so calling PreparePictures again is
    // harmless to pointers already handed out.
    const platform::Sprite* drawn = data->uiImage[0].get();
    data->PreparePictures();
    EXPECT_EQ(data->uiImage[0].get(), drawn) << "drawn once";
}

TEST(WeaponsData, AMissingModelKeepsItsCardAndSaysWhichOne) {
    gametest::GameHarness h;
    // The catalogue still yields an asset although no template has the second name; that weapon
    // then keeps its generated card.
    Loaded l = LoadCatalogue(R"({"type": "WeaponsData", "name": "w", "id": ["default", "ghost"],
                                 "models": ["weapon-default", "weapon-ghost"]})");
    ASSERT_NE(l.data(), nullptr);
    const platform::Sprite* card = l.data()->uiImage[1].get();
    l.data()->PreparePictures();
    EXPECT_EQ(l.data()->uiImage[1].get(), card);
    EXPECT_TRUE(l.data()->uiImage[1]);
    EXPECT_TRUE(h.Logged("no template \"weapon-ghost\" for weapon \"ghost\"", platform::LogType::Error));
}

}  // namespace
