#pragma once
// The gallery's scene of the main menu and its panels (the real templates, a game controller that
// knows them, the publisher bridge, the sound player and the tween manager); and taps on controls by path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameHarness.h"
#include "devtools/ScreensScene.h"
#include "economy/EpochSeconds.h"
#include "game/GameData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/sdk/PublisherAds.h"
#include "platform/sdk/PublisherCore.h"
#include "platform/ui/RectTransform.h"

namespace menutest {

/// A fixed "now" for every test, in seconds since the epoch (a Tuesday in 2026).
constexpr int32_t kNow = 1'780'000'000;

/// A player with some progress: past the first level (so the upgrade tabs and the earnings show),
/// the default weapon, and a save file of their own.
inline void ProgressedPlayer(gametest::GameHarness& h, int32_t coins = 0) {
    GameData::NewGameData();
    GameData::saveFilePath = (h.dataDir() / "savedata.dat").string();
    GameData::level = 3;
    GameData::coins = coins;
    GameData::weapon = "default";
    GameData::weaponsUnlocked = {0};
    GameData::earningsTime = kNow;
}

/// Loads the menu scene and lets its first frames run (openings finished).
inline void LoadMenus(gametest::GameHarness& h, float settle = 1.0f) {
    std::filesystem::path file = h.dataDir() / "menu-fixture.json";
    std::ofstream(file) << ScreensScene({.levelScreens = false});
    ASSERT_TRUE(h.contentErrors().empty()) << h.contentErrors().front();
    ASSERT_TRUE(h.LoadScene(file.string()));
    h.StepSeconds(settle);
}

/// The harness on a normal channel (rewarded videos really play) with a fixed clock.
struct MenuHarness : gametest::GameHarness {
    explicit MenuHarness(const char* ads = "ready", platform::testing::HarnessOptions o = {})
        : gametest::GameHarness(std::move(o)) {
        platform::PublisherCore::SetChannelOverride("desktop");
        platform::SetAdsOverride(ads);
        SetEpochSecondsOverride(kNow);
    }
    ~MenuHarness() {
        platform::ClearAdsOverride();
        platform::PublisherCore::ClearChannelOverride();
        SetEpochSecondsOverride(std::nullopt);
    }
};

/// The active object at `path` ("MainMenu/StartButton"), failing the test when there is none.
inline platform::GameObject& At(const std::string& path) {
    platform::GameObject* go = platform::GameObject::FindByPath(path);
    if (!go) throw std::runtime_error("no active object at " + path);
    return *go;
}

inline bool Shown(const std::string& path) { return platform::GameObject::FindByPath(path) != nullptr; }

/// Taps the middle of the control at `path` as a player would, then lets a frame run.
inline void TapOn(gametest::GameHarness& h, const std::string& path) {
    auto* rt = dynamic_cast<platform::RectTransform*>(&At(path).transform());
    if (!rt) throw std::runtime_error(path + " is not a UI element");
    h.Tap(rt->ScreenRect().center());
    h.Step();
}

template <class T>
T& Get(const std::string& path) {
    T* c = At(path).GetComponent<T>();
    if (!c) throw std::runtime_error(path + " has no such component");
    return *c;
}

}  // namespace menutest
