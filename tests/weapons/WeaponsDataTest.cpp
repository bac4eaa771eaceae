#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameHarness.h"
#include "weapons/WeaponsData.h"

namespace {

struct Loaded {
    std::unique_ptr<platform::Asset> asset;
    std::vector<std::string> errors;
    WeaponsData* data() const { return dynamic_cast<WeaponsData*>(asset.get()); }
};

Loaded LoadCatalogue(const char* text) {
    platform::LoadContext ctx;
    ctx.file = "assets/weapons.json";
    Loaded out;
    out.asset = WeaponsData::Load(platform::Json::parse(text), ctx, "/assets/3");
    out.errors = ctx.errors;
    return out;
}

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
        EXPECT_NE(l.data()->uiImage[i].get(), l.data()->uiBackground[i].get());
        EXPECT_GT(l.data()->uiImage[i]->width(), 0);
    }
}

TEST(WeaponsData, BadCataloguesAreRefusedWithWhatAndWhere) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {R"({"type": "WeaponsData", "name": "w"})", "/assets/3/id: expected the list of weapon keys"},
        {R"({"type": "WeaponsData", "name": "w", "id": []})", "at least one weapon"},
        {R"({"type": "WeaponsData", "name": "w", "id": "default"})", "/assets/3/id: expected a list"},
        {R"({"type": "WeaponsData", "name": "w", "id": ["default", "rivet", "default"]})",
         "/assets/3/id/2: the key \"default\" is already weapon 0"},
        {R"({"type": "WeaponsData", "name": "w", "id": ["default", ""]})", "/assets/3/id/1: a weapon key must not be empty"},
        {R"({"type": "WeaponsData", "name": "w", "id": ["default", "rivet"], "models": ["weapon-default"]})",
         "/assets/3/models: has 1 entries but \"id\" has 2"},
        {R"({"type": "WeaponsData", "name": "w", "id": ["default"], "uiImage": ["a", "b"]})",
         "/assets/3/uiImage: has 2 entries"},
        {R"({"type": "WeaponsData", "name": "w", "id": ["default"], "colour": "red"})", "/assets/3/colour: unknown key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Loaded l = LoadCatalogue(c.text);
        EXPECT_EQ(l.asset, nullptr);
        EXPECT_TRUE(Mentions(l.errors, c.mentions)) << (l.errors.empty() ? "no error" : l.errors.front());
        for (const auto& e : l.errors) EXPECT_EQ(e.rfind("assets/weapons.json: ", 0), 0u) << e;
    }
}

}  // namespace
