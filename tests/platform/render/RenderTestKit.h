/*
 * Starts an engine with content, input and rendering in a throwaway data folder, steps it frame by
 * frame and takes it all down again. The engine belongs to the kit, but the log, the content
 * roots, the asset registry and the input state are global, so one kit should live at a time.
 */
#pragma once
// A bare engine with content and the renderer, for render tests that need nothing else.
#include <filesystem>
#include <memory>
#include <random>

#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Asset.h"
#include "platform/core/BuildPaths.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/render/RenderModule.h"

namespace rendertest {

inline std::filesystem::path Fixture(const std::string& relative) {
    return std::filesystem::path(platform::CheckoutFixturesDir()) / relative;
}

class Kit {
public:
    /// `contentDir` empty: no content is loaded.
    explicit Kit(bool gl, const std::filesystem::path& contentDir = {}) {
        platform::Log::SetEcho(false);
        platform::Log::ClearHistory();
        std::random_device rd;
        // A random suffix keeps test processes that run side by side out of each other's folders.
        dataDir_ = std::filesystem::temp_directory_path() / ("skewer-render-" + std::to_string(rd()));
        std::filesystem::create_directories(dataDir_);
        platform::Application::SetPersistentDataPath(dataDir_);
        engine_ = std::make_unique<platform::Engine>();
        // Without a contentDir the roots still point at the fixture content, but LoadAll is not
        // called below.
        platform::Content::SetRoots(contentDir.empty() ? Fixture("render/content") : contentDir, dataDir_ / "gen");
        platform::Content::Install(*engine_);
        platform::InstallInput(*engine_);
        platform::RenderOptions o;
        o.headless = !gl;
        platform::InstallRender(*engine_, o);
        if (!contentDir.empty()) errors_ = platform::Content::LoadAll();
    }
    ~Kit() {
        // The engine goes first, while the assets its objects refer to still exist.
        engine_.reset();
        platform::AssetRegistry::Get().Clear();
        platform::Input::Reset();
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, as an exception
        // leaving a destructor would end the process.
        std::filesystem::remove_all(dataDir_, ec);
    }
    platform::Engine& engine() { return *engine_; }
    const std::vector<std::string>& errors() const { return errors_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->RunFrame(1 / 60.f);
    }

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<platform::Engine> engine_;
    std::vector<std::string> errors_;
};

}  // namespace rendertest
