#pragma once
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace platform::testing {

struct HarnessOptions {
    uint32_t seed = 1;
    /// Empty: the repository's content folder.
    std::filesystem::path contentDir;
    /// Empty: a fresh temporary folder, removed with the harness.
    std::filesystem::path dataDir;
    /// Render with GL offscreen (for pixel tests); otherwise the null renderer.
    bool gl = false;
    int width = 540;
    int height = 960;
    /// Load build.json, assets and templates before the first scene.
    bool loadContent = true;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    /// Seconds each Step() frame lasts: 1/60 unless a test plays at another frame rate.
    float frameTime = 1.0f / 60.0f;
};

/// The engine booted headless for tests: fixed frames (1/60 s unless the options say otherwise), a seeded random
/// generator, the null renderer, recorded audio and the local SDKs; log lines kept for reading back.
class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Engine& engine() { return *engine_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    /// Errors from loading content (empty when all is well).
    const std::vector<std::string>& contentErrors() const { return contentErrors_; }

    /// Loads a scene from the build list or a scene file (e.g. a fixture) in place of the current one.
    bool LoadScene(const std::string& nameOrPath);
    /// Path of a fixture scene: tests/fixtures/<relative>.
    static std::filesystem::path Fixture(const std::string& relative);

    static constexpr float kFrame = 1.0f / 60.0f;
    void Step(int frames = 1);
    /// Whole frames (of the options' frame time) covering `seconds`.
    void StepSeconds(float seconds);

    /// The pointer goes down at `screen` (window pixels, origin bottom-left) for one frame, then up.
    void Tap(glm::vec2 screen);
    /// Taps where the main camera sees `world`; false (and no tap) when there is no main camera.
    bool TapWorld(const glm::vec3& world);
    void PressKey(Key key);
    void Type(const std::string& utf8);

    const std::vector<LogMessage>& Logs() const { return Log::History(); }
    /// Whether a line containing `text` was logged (of `type`, if given).
    bool Logged(std::string_view text) const;
    bool Logged(std::string_view text, LogType type) const;
    int CountLogged(std::string_view text) const;
    void ClearLogs() { Log::ClearHistory(); }

private:
    HarnessOptions options_;
    std::filesystem::path dataDir_;
    bool ownDataDir_ = false;
    std::unique_ptr<Engine> engine_;
    std::vector<std::string> contentErrors_;
};

}  // namespace platform::testing
