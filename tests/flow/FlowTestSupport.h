#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "flow/GameController.h"
#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/sdk/SdkEvents.h"
#include "weapons/WeaponsData.h"

namespace flowtest {

/// The real boot scene, loaded and woken; its controller is the live one.
inline GameController& Boot(gametest::GameHarness& h) {
    EXPECT_TRUE(h.contentErrors().empty()) << h.contentErrors().front();
    EXPECT_TRUE(h.LoadScene("Init"));
    h.Step(1);
    GameController* c = GameController::instance.get();
    if (!c) throw std::runtime_error("the boot scene has no live GameController");
    return *c;
}

/// Carries out the scene load a call asked for and runs the new scene's first frame.
inline void FinishLoad(gametest::GameHarness& h) { h.Step(1); }

inline int ActiveBuildIndex() { return platform::SceneManager::GetActiveScene().buildIndex; }

/// The publisher custom events with id `eventId`, in order.
inline std::vector<nlohmann::json> CustomEvents(const std::string& eventId) {
    std::vector<nlohmann::json> out;
    for (auto& e : platform::SdkEvents::Read("publisher.stats", "Custom"))
        if (e["args"]["event"] == eventId) out.push_back(e);
    return out;
}

/// Every publisher custom event id, in order.
inline std::vector<std::string> CustomEventIds() {
    std::vector<std::string> out;
    for (auto& e : platform::SdkEvents::Read("publisher.stats", "Custom")) out.push_back(e["args"]["event"]);
    return out;
}

inline int CountCalls(const std::string& sdk, const std::string& call) {
    return static_cast<int>(platform::SdkEvents::Read(sdk, call).size());
}

/// A catalogue of `count` weapons ("w0", "w1", ...), owned by the asset registry.
inline WeaponsData* Catalogue(int count) {
    auto data = std::make_unique<WeaponsData>();
    for (int i = 0; i < count; ++i) data->id.push_back("w" + std::to_string(i));
    auto* raw = platform::AssetRegistry::Get().Add("flow-test-weapons-" + std::to_string(count), std::move(data));
    raw->FillMissingPictures();
    return raw;
}

/// A plain object that survives scene loads, for the controller's menu fields.
inline platform::GameObject* PersistentPanel(const std::string& name, bool active = true) {
    platform::GameObject* go = platform::GameObject::Create(name);
    platform::DontDestroyOnLoad(go);
    go->SetActive(active);
    return go;
}

}  // namespace flowtest
