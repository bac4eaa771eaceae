/*
 * Checks how an object picks its material, mesh and shared colours from lists by the current theme
 * number, and that the game's own lists have an entry for each theme. The fixture registers
 * throwaway assets, hands them to a switcher on an inactive object, then activates it and steps
 * one frame so the choice is made. The theme is a static value shared by all objects, so a test
 * sets it before building the object it looks at. The last test feeds bad JSON to the list loaders
 * and reads the errors they collect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "GameHarness.h"
#include "level/BackgroundContainer.h"
#include "level/ThemeSwitcher.h"
#include "platform/content/Content.h"
#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

using gametest::GameHarness;
using platform::AssetRegistry;
using platform::Color;
using platform::GameObject;
using platform::Material;
using platform::Mesh;

namespace {

class ThemeSwitcherTest : public ::testing::Test {
protected:
    // The registry takes ownership and hands back a plain pointer, so tests can compare addresses
    // without keeping the asset alive themselves. The "test-" prefix keeps these names apart from
    // the game's assets.
    Material* NewMaterial(const std::string& name) {
        return AssetRegistry::Get().Add("test-" + name, std::make_unique<Material>());
    }
    Mesh* NewMesh(const std::string& name) { return AssetRegistry::Get().Add("test-" + name, platform::Meshes::Box()); }
    // Each entry is a separate material (m0, m1 and so on), so comparing pointers tells exactly
    // which index was picked.
    MaterialContainer* Materials(int count) {
        auto c = std::make_unique<MaterialContainer>();
        for (int i = 0; i < count; ++i) c->materials.emplace_back(NewMaterial("m" + std::to_string(i)));
        return AssetRegistry::Get().Add("test-materials", std::move(c));
    }
    MeshContainer* Meshes(int count) {
        auto c = std::make_unique<MeshContainer>();
        for (int i = 0; i < count; ++i) c->geometry.emplace_back(NewMesh("g" + std::to_string(i)));
        return AssetRegistry::Get().Add("test-meshes", std::move(c));
    }
    // The counter gives each list its own name, as one test needs two colour lists at the same
    // time.
    ColorContainer* Colors(std::vector<Color> colors) {
        auto c = std::make_unique<ColorContainer>();
        c->colors = std::move(colors);
        return AssetRegistry::Get().Add("test-colors-" + std::to_string(++made_), std::move(c));
    }
    /// An object with a mesh filter and renderer, its switcher configured by `setUp` before it wakes.
    GameObject* Themed(const std::function<void(ThemeSwitcher&)>& setUp, bool skinned = false) {
        GameObject* go = GameObject::Create("Themed");
        // Kept inactive while components are added, so the switcher can't wake before setUp has
        // filled in its lists.
        go->SetActive(false);
        if (skinned) {
            go->AddComponent<platform::SkinnedMeshRenderer>();
        } else {
            go->AddComponent<platform::MeshFilter>();
            go->AddComponent<platform::MeshRenderer>();
        }
        setUp(*go->AddComponent<ThemeSwitcher>());
        go->SetActive(true);
        // The switcher does its work within this frame, so callers can check the object as soon as
        // they get it back.
        h.Step(1);
        return go;
    }

    GameHarness h;
    int made_ = 0;
};

}  // namespace

TEST_F(ThemeSwitcherTest, EachThemePicksItsEntryAndShortListsRepeat) {
    struct Case {
        int theme, listLength, entry;
    };
    // The entry is the theme modulo the list length: theme 4 of 3 gives 1, theme 2 of 1 gives 0,
    // and theme 3 of 2 gives 1. The first two cases have a full list, where the theme is the index
    // itself.
    const Case cases[] = {{0, 5, 0}, {4, 5, 4}, {4, 3, 1}, {2, 1, 0}, {3, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("theme " + std::to_string(c.theme) + " of " + std::to_string(c.listLength));
        ThemeSwitcher::Theme = c.theme;
        MaterialContainer* materials = Materials(c.listLength);
        MeshContainer* meshes = Meshes(c.listLength);
        GameObject* go = Themed([&](ThemeSwitcher& s) {
            s.materialContainer = materials;
            s.geometryContainer = meshes;
        });
        EXPECT_EQ(go->GetComponent<platform::MeshRenderer>()->sharedMaterial(),
                  materials->materials[static_cast<size_t>(c.entry)].get());
        EXPECT_EQ(go->GetComponent<platform::MeshFilter>()->sharedMesh(),
                  meshes->geometry[static_cast<size_t>(c.entry)].get());
    }
}

// Once the look is set there is nothing left to do, so the component must be gone after the single
// step. Don't hold on to a pointer to the switcher across Themed().
TEST_F(ThemeSwitcherTest, WithoutColourListsItSetsMaterialAndMeshThenRemovesItself) {
    ThemeSwitcher::Theme = 1;
    MaterialContainer* materials = Materials(3);
    MeshContainer* meshes = Meshes(3);
    GameObject* go = Themed([&](ThemeSwitcher& s) {
        s.materialContainer = materials;
        s.geometryContainer = meshes;
    });
    EXPECT_EQ(go->GetComponent<platform::MeshRenderer>()->sharedMaterial(), materials->materials[1].get());
    EXPECT_EQ(go->GetComponent<platform::MeshFilter>()->sharedMesh(), meshes->geometry[1].get());
    EXPECT_EQ(go->GetComponent<ThemeSwitcher>(), nullptr);
}

// The object has no MeshFilter here, so the mesh has to go to the skinned renderer. No material
// list is given, which shows that either list may be left out.
TEST_F(ThemeSwitcherTest, ASkinnedRendererGetsTheMeshWhenThereIsNoFilter) {
    ThemeSwitcher::Theme = 2;
    MeshContainer* meshes = Meshes(5);
    GameObject* go = Themed([&](ThemeSwitcher& s) { s.geometryContainer = meshes; }, true);
    EXPECT_EQ(go->GetComponent<platform::SkinnedMeshRenderer>()->sharedMesh(), meshes->geometry[2].get());
}

// The colour is written into the material asset itself, not into a copy on the object, so it is
// read back from the material. Theme 3 takes entry 3 (blue) of the ground list, and wraps to 3 % 2
// = 1 (red) in the two-entry wall list.
TEST_F(ThemeSwitcherTest, SharedMaterialsTakeTheirThemeColourForEveryUser) {
    ThemeSwitcher::Theme = 3;
    Material* ground = NewMaterial("ground");
    Material* wall = NewMaterial("wall");
    Material* untouched = NewMaterial("untouched");
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    ColorContainer* groundColors = Colors({red, red, red, blue});
    ColorContainer* wallColors = Colors({green, red});
    Themed([&](ThemeSwitcher& s) {
        s.swapMaterialColors = {ground, wall, untouched};
        s.colorContainers = {groundColors, wallColors};  // shorter: the third material is left alone
    });
    EXPECT_EQ(ground->GetColor(ThemeSwitcher::kThemeColorProperty), blue);
    EXPECT_EQ(wall->GetColor(ThemeSwitcher::kThemeColorProperty), red);
    // Tests that the property is absent, which is stricter than comparing colours: the material
    // must not even have been given a default.
    EXPECT_FALSE(untouched->HasProperty(ThemeSwitcher::kThemeColorProperty));
}

TEST_F(ThemeSwitcherTest, ChangingTheThemeLaterOnlyAffectsObjectsThatStartLater) {
    ThemeSwitcher::Theme = 0;
    MaterialContainer* materials = Materials(5);
    GameObject* first = Themed([&](ThemeSwitcher& s) { s.materialContainer = materials; });
    ThemeSwitcher::Theme = 2;
    // Gives the first object a frame in which it could react to the new theme; it must still show
    // entry 0 afterwards.
    h.Step(1);
    GameObject* second = Themed([&](ThemeSwitcher& s) { s.materialContainer = materials; });
    EXPECT_EQ(first->GetComponent<platform::MeshRenderer>()->sharedMaterial(), materials->materials[0].get());
    EXPECT_EQ(second->GetComponent<platform::MeshRenderer>()->sharedMaterial(), materials->materials[2].get());
}

// Guards the content against the code: raising MaxThemes without extending these lists would make
// the extra themes repeat earlier entries.
TEST_F(ThemeSwitcherTest, TheGameHasFiveThemesWithAnEntryForEach) {
    EXPECT_EQ(ThemeSwitcher::MaxThemes, 5);
    for (const char* name : {"theme-ground-colors", "theme-wall-colors", "theme-accent-colors"}) {
        auto* c = AssetRegistry::Get().Find<ColorContainer>(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->colors.size(), 5u) << name;
    }
    auto* backgrounds = AssetRegistry::Get().Find<BackgroundContainer>("theme-backgrounds");
    ASSERT_NE(backgrounds, nullptr);
    EXPECT_EQ(backgrounds->colors.size(), 5u);
    EXPECT_EQ(AssetRegistry::Get().Find<MaterialContainer>("theme-prop-materials")->materials.size(), 5u);
    EXPECT_EQ(AssetRegistry::Get().Find<MeshContainer>("theme-prop-meshes")->geometry.size(), 5u);
}

TEST_F(ThemeSwitcherTest, ContainersRefuseMissingAndEmptyLists) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The loaders tell a missing list from an empty one, and each message starts with the key's
    // place in the JSON. The last case misspells the key as "material", which must be reported
    // rather than ignored.
    const Case cases[] = {
        {R"({"type": "ColorContainer", "name": "c"})", "/colors: expected the list"},
        {R"({"type": "ColorContainer", "name": "c", "colors": []})", "/colors: the list is empty"},
        {R"({"type": "MaterialContainer", "name": "m", "material": ["theme-ground"]})", "/material: unknown key"},
    };
    for (const Case& c : cases) {
        // A new context for each case, so an error from one can't satisfy the next.
        platform::LoadContext ctx;
        ctx.file = "themes.json";
        const auto j = nlohmann::json::parse(c.json);
        // The loader is chosen by searching the JSON text for "Color", so a case for a third
        // container type needs a branch of its own.
        if (std::string(c.json).find("Color") != std::string::npos) ColorContainer::Load(j, ctx, "/assets/0");
        else MaterialContainer::Load(j, ctx, "/assets/0");
        bool found = false;
        // One matching error is enough; the loader may report others beside it.
        for (auto& e : ctx.errors) found |= e.find(c.error) != std::string::npos;
        EXPECT_TRUE(found) << c.json << " gave " << (ctx.errors.empty() ? "no error" : ctx.errors.front());
    }
}
