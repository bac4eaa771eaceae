#pragma once
// Small fixture scenes for the publisher bridge, built in code over the game harness.
#include <string>

#include "GameHarness.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/PublisherAds.h"
#include "platform/sdk/SdkEvents.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/DNZQManager.h"

namespace servicestest {

struct BridgeScene {
    DNZQManager* bridge = nullptr;
    platform::Text* tip = nullptr;
    platform::RectTransform* mainArea = nullptr;
    platform::RectTransform* bottomArea = nullptr;
    platform::GameObject* exitPanel = nullptr;
};

inline platform::RectTransform* Area(const char* name, platform::GameObject* canvas, glm::vec2 pos) {
    auto* go = platform::GameObject::CreateWith<platform::RectTransform>(name, &canvas->transform());
    auto* rect = static_cast<platform::RectTransform*>(&go->transform());
    rect->SetSizeDelta({900, 200});
    rect->SetAnchoredPosition(pos);
    return rect;
}

/// A bridge with its tip label, both native areas and an exit panel; `withParts` false leaves
/// every optional field unset.
inline BridgeScene MakeBridge(bool withParts = true) {
    BridgeScene s;
    auto* canvas = platform::GameObject::CreateWith<platform::RectTransform>("Canvas");
    canvas->AddComponent<platform::Canvas>();
    auto* tipObject = platform::GameObject::CreateWith<platform::RectTransform>("Tip", &canvas->transform());
    s.tip = tipObject->AddComponent<platform::Text>();
    tipObject->SetActive(false);
    s.mainArea = Area("MainHT", canvas, {0, 600});
    s.bottomArea = Area("BottomHT", canvas, {0, -700});
    s.bottomArea->gameObject().SetActive(false);
    s.exitPanel = platform::GameObject::Create("ExitPanel", &canvas->transform());
    s.exitPanel->SetActive(false);
    auto* bridgeObject = platform::GameObject::Create("DNZQManager");
    s.bridge = bridgeObject->AddComponent<DNZQManager>();
    if (withParts) {
        s.bridge->Tip = platform::Ref<platform::Text>(s.tip);
        s.bridge->m_mainHT = platform::Ref<platform::RectTransform>(s.mainArea);
        s.bridge->m_bottomHT = platform::Ref<platform::RectTransform>(s.bottomArea);
        s.bridge->ExitPanel = platform::Ref<platform::GameObject>(s.exitPanel);
    }
    return s;
}

/// How many times the SDK was asked to open `position`.
inline int Opened(const std::string& position, const char* call = "Open") {
    int n = 0;
    for (const auto& j : platform::SdkEvents::Read("publisher.ads", call))
        if (j["args"].value("position", "") == position) ++n;
    return n;
}

/// Taps the close control of the video open at `position`, once its countdown has run out.
inline void WatchVideo(gametest::GameHarness& h, const std::string& position) {
    h.StepSeconds(3.2f);
    platform::GameObject* panel = platform::PublisherAds::Panel(position).get();
    ASSERT_NE(panel, nullptr);
    platform::Transform* close = panel->transform().Find("Close");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->gameObject().activeSelf());
    h.Tap(static_cast<platform::RectTransform*>(close)->ScreenRect().center());
    h.Step(2);
}

}  // namespace servicestest
