#pragma once
// A headless harness with the local SDKs, and helpers to drive their panels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/PublisherAds.h"
#include "platform/sdk/PublisherCore.h"
#include "platform/sdk/SdkEvents.h"
#include "platform/testing/Harness.h"
#include "platform/ui/RectTransform.h"

namespace sdktest {

/// Writes `text` as the data folder's publisher.json before the harness reads it.
inline platform::testing::HarnessOptions WithConfig(const std::filesystem::path& dir, const std::string& text) {
    std::filesystem::create_directories(dir);
    EXPECT_EQ(platform::WriteFileAtomic(dir / "publisher.json", text), "");
    platform::testing::HarnessOptions o;
    o.dataDir = dir;
    return o;
}

/// A fresh folder under the system's temporary folder, removed first if it is there; the process id keeps two
/// checkouts running their suites at once out of each other's folders.
inline std::filesystem::path FreshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("skewer-sdk-test-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

/// The child at `path` below the panel open at `position` (or the panel itself for "").
inline platform::GameObject* PanelPart(const std::string& position, const std::string& path) {
    platform::GameObject* panel = platform::PublisherAds::Panel(position).get();
    if (!panel || path.empty()) return panel;
    platform::Transform* t = panel->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

/// Taps the middle of an element.
inline void TapElement(platform::testing::Harness& h, platform::GameObject* go) {
    ASSERT_NE(go, nullptr);
    auto* rect = dynamic_cast<platform::RectTransform*>(&go->transform());
    ASSERT_NE(rect, nullptr);
    h.Tap(rect->ScreenRect().center());
}

/// The "call" of every recorded line of `sdk`, in order.
inline std::vector<std::string> Calls(const std::string& sdk) {
    std::vector<std::string> out;
    for (const auto& j : platform::SdkEvents::Read(sdk)) out.push_back(j.value("call", ""));
    return out;
}

}  // namespace sdktest
