/*
 * Checks how WeaponManager turns a stored or requested key into one shown model, an index and a
 * controller, and when it logs a fallback or an error. The fixture stores a key in GameData, loads
 * a scene and returns the manager found through the shared instance. Tests then drive it with
 * SetWeapon, which also stores the key, or ConfirmWeapon, which only shows. Two tests build a
 * small hand of their own to reach catalogues and model lists that the scene does not have.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "GameHarness.h"
#include "game/GameData.h"
#include "game/GameEvents.h"
#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "weapons/WeaponManager.h"
#include "weapons/WeaponsData.h"

using gametest::GameHarness;
using platform::GameObject;

namespace {

constexpr const char* kFallbackLine = "Weapon Manager: ID does not exist, default weapon selected";

// Counts how often its object stopped being shown.
class HideCounter : public platform::Component {
public:
    int hidden = 0;
    void OnDisable() override { ++hidden; }
};

class WeaponManagerTest : public ::testing::Test {
protected:
    GameHarness h;

    // The key is stored before the load because the manager chooses its weapon while the scene
    // starts. Each call replaces the scene, so a manager returned by an earlier call must not be
    // used after the next one.
    WeaponManager& Load(std::optional<std::string> stored) {
        GameData::weapon = std::move(stored);
        EXPECT_TRUE(h.LoadScene(platform::testing::Harness::Fixture("weapons/manager.json").string()));
        return *WeaponManager::instance;
    }
    // The models of the hand that are shown now.
    static std::vector<std::string> Shown(const WeaponManager& m) {
        std::vector<std::string> out;
        // Null entries are skipped, and all active models are collected, so comparing with a list
        // of one name also proves that no second model was left on.
        for (const auto& w : m.weapons)
            if (w && w->activeSelf()) out.push_back(w->name);
        return out;
    }
};

TEST_F(WeaponManagerTest, TheCatalogueNamesSixOrMoreWeaponsStartingWithTheDefault) {
    auto* data = platform::AssetRegistry::Get().Find<WeaponsData>("weapons");
    ASSERT_NE(data, nullptr);
    ASSERT_GE(data->count(), 6);
    EXPECT_EQ(data->getId(0), "default");
    EXPECT_EQ(data->uiImage.size(), data->id.size());
    EXPECT_EQ(data->uiBackground.size(), data->id.size());
    for (int i = 0; i < data->count(); ++i) {
        SCOPED_TRACE(data->getId(i));
        // The two overloads are inverses: index to key, then key to index. With a key listed
        // twice, one of its two indices could not come back.
        EXPECT_EQ(data->getId(data->getId(i)), i);
        EXPECT_TRUE(data->uiImage[static_cast<size_t>(i)]) << "every weapon has a shop picture";
        EXPECT_TRUE(data->uiBackground[static_cast<size_t>(i)]) << "and a locked one";
    }
    EXPECT_EQ(data->getId("Default"), -1) << "keys are compared exactly";
    EXPECT_EQ(data->getId(""), -1);
}

TEST_F(WeaponManagerTest, ShowsTheStoredWeaponWhenTheSceneStarts) {
    // `shown` is the name of the model object, `id` its index in the catalogue, and `logged` tells
    // whether the fallback line is expected.
    struct Case {
        std::optional<std::string> stored;
        std::string shown;
        int id;
        bool logged;
    };
    // Three keys that exist and three that end at weapon 0: an unknown key, a known key in the
    // wrong case, and no stored key at all.
    const Case cases[] = {
        {"default", "Default", 0, false}, {"rivet", "Rivet", 2, false},  {"golden", "Golden", 6, false},
        {"bazooka", "Default", 0, true},  {"RIVET", "Default", 0, true}, {std::nullopt, "Default", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)"));
        // Cleared before each load, so that the count below covers this case alone.
        h.ClearLogs();
        WeaponManager& m = Load(c.stored);
        EXPECT_EQ(Shown(m), std::vector<std::string>{c.shown});
        EXPECT_EQ(m.selectedId, c.id);
        EXPECT_EQ(m.active.get(), m.weapons[static_cast<size_t>(c.id)].get());
        ASSERT_TRUE(m.controller);
        EXPECT_EQ(&m.controller->gameObject(), m.active.get());
        EXPECT_EQ(h.CountLogged(kFallbackLine), c.logged ? 1 : 0);
        if (c.logged) {
            EXPECT_EQ(m.selectedKey, "default");
        }
        EXPECT_EQ(GameData::weapon, c.stored) << "showing never changes what is stored";
    }
}

TEST_F(WeaponManagerTest, SettingAWeaponStoresItAndShowsIt) {
    // Points the save into the harness's data directory, so that the existence checks below look
    // at this test's file.
    GameData::saveFilePath = (h.dataDir() / "savedata.dat").string();
    WeaponManager& m = Load("default");
    m.SetWeapon("framer", false);
    EXPECT_EQ(GameData::weapon, "framer");
    EXPECT_EQ(Shown(m), std::vector<std::string>{"Framer"});
    // With false the key changes in memory only; the call with true below is the one that writes
    // the file.
    EXPECT_FALSE(std::filesystem::exists(GameData::saveFilePath));
    m.SetWeapon("brad", true);
    EXPECT_EQ(Shown(m), std::vector<std::string>{"Brad"});
    EXPECT_TRUE(std::filesystem::exists(GameData::saveFilePath));
}

TEST_F(WeaponManagerTest, AKeyTheCatalogueLacksIsNeverStored) {
    GameData::saveFilePath = (h.dataDir() / "savedata.dat").string();
    WeaponManager& m = Load("stapler");
    h.ClearLogs();
    // "Stapler " differs from the stored key in its capital and its trailing space, so neither is
    // forgiven.
    for (const char* key : {"bazooka", "", "Stapler "}) {
        m.SetWeapon(key, true);
        EXPECT_EQ(GameData::weapon, "stapler");
        EXPECT_EQ(Shown(m), std::vector<std::string>{"Stapler"});
    }
    EXPECT_FALSE(std::filesystem::exists(GameData::saveFilePath));
    // The bad key is turned away before the fallback is reached: the fallback would log this line
    // and show the default instead of the stapler.
    EXPECT_EQ(h.CountLogged(kFallbackLine), 0);
}

TEST_F(WeaponManagerTest, ChoosingTheWeaponAlreadyShownChangesNothing) {
    WeaponManager& m = Load("rivet");
    // Sits on the shown model itself. Switching the model off and on again would leave Shown()
    // unchanged but would raise this count.
    auto* counter = m.active->AddComponent<HideCounter>();
    h.ClearLogs();
    // Without an argument the stored key is used, here "rivet", so all three calls ask for what is
    // already shown.
    m.ConfirmWeapon();
    m.ConfirmWeapon("rivet");
    m.SetWeapon("rivet", false);
    EXPECT_EQ(counter->hidden, 0);
    EXPECT_EQ(Shown(m), std::vector<std::string>{"Rivet"});
    EXPECT_EQ(h.Logs().size(), 0u);
}

TEST_F(WeaponManagerTest, AMissingStoredKeyIsLoggedOnEveryCallButAMissingDefaultOnlyOnce) {
    WeaponManager& m = Load("bazooka");
    m.ConfirmWeapon();
    m.ConfirmWeapon();
    // One line from the scene start and one from each of the two calls. The stored "bazooka" never
    // equals the selected key "default", so the lookup runs and fails each time.
    EXPECT_EQ(h.CountLogged(kFallbackLine), 3);
    EXPECT_EQ(Shown(m), std::vector<std::string>{"Default"});

    // A catalogue without "default": the fallback key then matches what is shown.
    WeaponsData catalogue;
    catalogue.id = {"stapler", "rivet"};
    GameObject* hand = GameObject::Create("Other Hand");
    // Kept inactive until its data and weapons are set, so that the manager makes its first choice
    // when the hand is switched on below.
    hand->SetActive(false);
    GameObject* first = GameObject::Create("First", &hand->transform());
    GameObject* second = GameObject::Create("Second", &hand->transform());
    second->SetActive(false);
    first->AddComponent<GunController>();
    second->AddComponent<GunController>();
    auto* other = hand->AddComponent<WeaponManager>();
    other->data = platform::Ref<WeaponsData>(&catalogue);
    other->weapons = {platform::Ref<GameObject>(first), platform::Ref<GameObject>(second)};
    GameData::weapon = "default";
    h.ClearLogs();
    hand->SetActive(true);
    other->ConfirmWeapon();
    other->ConfirmWeapon();
    // Three choices were made, by the activation and two calls, yet only the first logs. It leaves
    // "default" as the selected key, which equals the stored key from then on.
    EXPECT_EQ(h.CountLogged(kFallbackLine), 1);
    EXPECT_EQ(other->selectedKey, "default");
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(other->controller.get(), first->GetComponent<GunController>());
    // The manager refers to the catalogue on this function's stack, so the hand has to go before
    // the function returns.
    platform::DestroyImmediate(hand);
}

TEST_F(WeaponManagerTest, AWeaponWithoutAModelInTheHandIsReportedNotCrashedOn) {
    Load("default");
    WeaponsData catalogue;
    catalogue.id = {"default", "rivet", "golden"};
    GameObject* hand = GameObject::Create("Short Hand");
    hand->SetActive(false);
    GameObject* first = GameObject::Create("First", &hand->transform());
    first->AddComponent<GunController>();
    auto* m = hand->AddComponent<WeaponManager>();
    m->data = platform::Ref<WeaponsData>(&catalogue);
    // Two entries for three keys cover both ways to lack a model: index 1 is null and index 2 lies
    // past the end.
    m->weapons = {platform::Ref<GameObject>(first), nullptr};
    GameData::weapon = "golden";
    h.ClearLogs();
    hand->SetActive(true);
    EXPECT_TRUE(
        h.Logged("Weapon Manager on 'Short Hand' has no model for weapon 2 (\"golden\")", platform::LogType::Error));
    EXPECT_FALSE(m->active);
    EXPECT_FALSE(m->controller);
    EXPECT_FALSE(first->activeSelf()) << "the model shown before is switched off";
    m->ConfirmWeapon("rivet");
    EXPECT_TRUE(h.Logged("has no model for weapon 1 (\"rivet\")"));
    // A failed choice must not block later ones: a key with a model brings back both the model and
    // its controller.
    m->ConfirmWeapon("default");
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(m->controller.get(), first->GetComponent<GunController>());
    platform::DestroyImmediate(hand);
}

TEST_F(WeaponManagerTest, ALentWeaponIsShownForOneSceneOnly) {
    GameData::saveFilePath = (h.dataDir() / "savedata.dat").string();
    WeaponManager& m = Load("stapler");
    // The key passed in wins over the stored one for showing, but GameData keeps "stapler".
    m.ConfirmWeapon("golden");
    EXPECT_EQ(Shown(m), std::vector<std::string>{"Golden"});
    EXPECT_EQ(m.controller.get(), m.weapons[6]->GetComponent<GunController>());
    EXPECT_EQ(GameData::weapon, "stapler");
    EXPECT_FALSE(std::filesystem::exists(GameData::saveFilePath));

    // The new scene chooses from the stored key again, so the golden weapon does not carry over.
    WeaponManager& next = Load("stapler");
    EXPECT_EQ(Shown(next), std::vector<std::string>{"Stapler"});
}

TEST_F(WeaponManagerTest, TheInstanceIsTheManagerOfTheCurrentScene) {
    WeaponManager& first = Load("default");
    // A Ref tests false once its object is destroyed, which shows that the second load really
    // removed the first manager.
    platform::Ref<WeaponManager> old(&first);
    WeaponManager& second = Load("default");
    EXPECT_FALSE(old);
    EXPECT_EQ(WeaponManager::instance.get(), &second);
}

}  // namespace

namespace {

// How many of the renderers under `model` draw now, of how many.
std::pair<size_t, size_t> Drawn(const GameObject& model) {
    auto all = model.GetComponentsInChildren<platform::Renderer>(true);
    size_t drawn = 0;
    // Each enabled flag adds 0 or 1. The flag is independent of the object being active, which is
    // why the test can tell a hidden gun from a disabled one.
    for (platform::Renderer* r : all) drawn += r->enabled();
    return {drawn, all.size()};
}

}  // namespace

TEST_F(WeaponManagerTest, AScreenOverTheLevelHidesTheGunInTheHandUntilItGoes) {
    GameData::saveFilePath = (h.dataDir() / "savedata.dat").string();
    WeaponManager& m = Load("default");
    // Held by reference because m.active moves to another model below, while the last checks
    // return to this one.
    GameObject& held = *m.active;
    const size_t renderers = Drawn(held).second;
    ASSERT_GT(renderers, 0u);
    // A flash that is off by itself stays off when the screen goes.
    platform::Renderer* off = held.GetComponentsInChildren<platform::Renderer>(true).back();
    // Switched off before the level is covered, so uncovering must restore the earlier state and
    // not simply enable everything.
    off->SetEnabled(false);
    events::Publish(events::LevelCovered{true});
    EXPECT_EQ(Drawn(held).first, 0u);
    EXPECT_TRUE(held.activeSelf()) << "the gun itself carries on: only its drawing stops";
    // An unlock under the win screen equips the new weapon out of sight too.
    m.SetWeapon("framer", false);
    EXPECT_EQ(Drawn(*m.active).first, 0u);
    events::Publish(events::LevelCovered{false});
    const auto [drawn, all] = Drawn(*m.active);
    EXPECT_EQ(drawn, all);
    m.SetWeapon("default", false);
    // One fewer than the total: the renderer switched off by the test stayed off through the
    // covering, the swap to "framer" and the swap back.
    EXPECT_EQ(Drawn(held).first, renderers - 1);
    EXPECT_FALSE(off->enabled());
}
