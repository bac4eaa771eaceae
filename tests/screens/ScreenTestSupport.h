#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "flow/GameController.h"
#include "game/GameData.h"
#include "platform/audio/Audio.h"
#include "platform/content/Content.h"
#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/sdk/PublisherAds.h"
#include "platform/sdk/PublisherCore.h"
#include "platform/sdk/SdkEvents.h"
#include "platform/sdk/Vibration.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "weapons/WeaponManager.h"
#include "weapons/WeaponsData.h"

namespace screentest {

/// A scene with the game's services (tween manager, game controller, publisher bridge, ad
/// manager, sound player, weapon manager) and nothing else; screens are added from their templates.
class ScreenWorld {
public:
    gametest::GameHarness h;

    ScreenWorld() {
        // The testers' channel: rewarded videos pay at once. Tests of other channels override it.
        platform::PublisherCore::SetChannelOverride("common");
        if (!h.contentErrors().empty()) throw std::runtime_error(h.contentErrors().front());
        if (!h.LoadScene(gametest::GameHarness::Fixture("../screens/fixtures/screens.json").string()))
            throw std::runtime_error("the screens fixture scene did not load");
        h.Step(1);
        loadedListener_ = platform::SceneManager::AddSceneLoaded(
            [this](platform::Scene& s) { loadedBuildIndices.push_back(s.buildIndex); });
        h.ClearLogs();
        platform::Audio::ClearPlayed();
        platform::Vibration::ClearRecord();
        eventsBefore_ = platform::SdkEvents::Read().size();
    }
    ~ScreenWorld() {
        platform::SceneManager::RemoveSceneLoaded(loadedListener_);
        platform::ClearAdsOverride();
        platform::PublisherCore::ClearChannelOverride();
    }

    /// A copy of the screen template `name` ("ui-hud", ...), woken as the scene's loader would.
    platform::GameObject* Spawn(const std::string& name, bool active = true) {
        platform::GameObject* tmpl = platform::Content::Template(name);
        if (!tmpl) throw std::runtime_error("no template " + name);
        platform::GameObject* go = platform::CloneInactive(*tmpl, nullptr, nullptr);
        go->SetActive(active);
        return go;
    }

    /// Taps the middle of the element at `path` below `root`, where a player's finger would go.
    void TapAt(platform::GameObject* root, const std::string& path) {
        platform::Transform* t = root->transform().Find(path);
        if (!t) throw std::runtime_error("no element " + path);
        auto* rect = dynamic_cast<platform::RectTransform*>(t);
        if (!rect) throw std::runtime_error(path + " is not a UI element");
        h.Tap(rect->ScreenRect().center());
    }

    /// SDK events recorded since the world was made, of `sdk` and `call`.
    std::vector<nlohmann::json> Events(const std::string& sdk, const std::string& call = {}) const {
        std::vector<nlohmann::json> out;
        auto all = platform::SdkEvents::Read();
        for (size_t i = eventsBefore_; i < all.size(); ++i) {
            const auto& e = all[i];
            if (e.value("sdk", "") != sdk) continue;
            if (!call.empty() && e.value("call", "") != call) continue;
            out.push_back(e);
        }
        return out;
    }

    /// The publisher's custom statistics events named `eventId`.
    std::vector<nlohmann::json> CustomEvents(const std::string& eventId) const {
        std::vector<nlohmann::json> out;
        for (auto& e : Events("publisher.stats", "Custom"))
            if (e["args"]["event"] == eventId) out.push_back(e);
        return out;
    }

    /// Advertisements opened at `position` (every plaque is enabled for every level by default).
    int Opened(const std::string& position) const {
        int n = 0;
        for (auto& e : Events("publisher.ads", "Open"))
            if (e["args"].value("position", "") == position) ++n;
        return n;
    }

    static int Played(const std::string& clip) { return platform::Audio::CountPlayed(clip); }

    std::vector<int> loadedBuildIndices;

private:
    int loadedListener_ = 0;
    size_t eventsBefore_ = 0;
};

/// A catalogue of `count` weapons ("w0", "w1", ...) given to the weapon manager.
inline WeaponsData* UseCatalogue(int count) {
    auto data = std::make_unique<WeaponsData>();
    for (int i = 0; i < count; ++i) data->id.push_back("w" + std::to_string(i));
    auto* raw = platform::AssetRegistry::Get().Add("screens-test-weapons-" + std::to_string(count), std::move(data));
    raw->FillMissingPictures();
    if (WeaponManager* wm = WeaponManager::instance.get()) wm->data = platform::Ref<WeaponsData>(raw);
    return raw;
}

}  // namespace screentest
