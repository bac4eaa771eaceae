/*
 * Boots a whole engine inside a test process and drives it frame by frame. The constructor sets up
 * process-wide state (log, application paths, preferences, random seed, clocks), then builds the
 * engine, installs its modules and loads content. Input helpers inject an event and run a frame on
 * it, and the log queries search the kept history. Because that state is shared, a second live
 * harness would replace the first one's paths and clear its log.
 */
#include "platform/testing/Harness.h"

#include <cstdlib>
#include <random>

#include "platform/content/Content.h"
#include "platform/core/Asset.h"
#include "platform/core/BuildPaths.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/modules/EngineModules.h"
#include "platform/render/Camera.h"
#include "platform/time/Clocks.h"

namespace platform::testing {
namespace fs = std::filesystem;

namespace {

// Tries random names until one is newly created: create_directories returns false for a folder
// that already exists, so a leftover folder is not reused.
fs::path FreshTempDir() {
    std::random_device rd;
    fs::path base = fs::temp_directory_path();
    for (;;) {
        fs::path p = base / ("skewer-test-" + std::to_string(rd()));
        std::error_code ec;
        if (fs::create_directories(p, ec)) return p;
    }
}

}  // namespace

Harness::Harness(HarnessOptions options) : options_(std::move(options)) {
    Log::SetEcho(std::getenv("SKEWER_TEST_ECHO") != nullptr);
    Log::SetKeepHistory(true);
    Log::ClearHistory();
    dataDir_ = options_.dataDir;
    if (dataDir_.empty()) {
        dataDir_ = FreshTempDir();
        // Marks only a folder made here for removal; a dataDir given by the caller stays on disk.
        ownDataDir_ = true;
    }
    Application::SetPlatform(options_.platform);
    Application::SetPersistentDataPath(dataDir_);
    Application::SetDataPath(dataDir_ / "app");
    Application::ClearQuitRequest();
    Prefs::Reload();
    Random::InitState(options_.seed);
    Time::SetSimulatedRealtime(true);
    Clocks::Get().Clear();

    engine_ = std::make_unique<Engine>();
    Time::SetTimeScale(1);
    fs::path content = options_.contentDir.empty() ? fs::path(platform::CheckoutContentDir()) : options_.contentDir;
    Content::SetRoots(content, platform::CheckoutGeneratedDir());
    // Content settings are read before the modules install: they read the channel and the save library name.
    if (options_.loadContent) Content::LoadBuildSettings();
    EngineModulesOptions mo;
    mo.render.headless = !options_.gl;
    mo.render.window = false;
    mo.render.width = options_.width;
    mo.render.height = options_.height;
    mo.audio = AudioBackendKind::Recorder;
    InstallEngineModules(*engine_, mo);
    if (options_.loadContent) contentErrors_ = Content::LoadAll();
}

Harness::~Harness() {
    // The engine goes first, while the assets, clocks and data folder its objects may use still
    // exist.
    engine_.reset();
    AssetRegistry::Get().Clear();
    Clocks::Get().Clear();
    Input::Reset();
    Time::SetSimulatedRealtime(false);
    if (ownDataDir_) {
        // With an error code, a file that cannot be deleted does not throw out of the destructor.
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
}

fs::path Harness::Fixture(const std::string& relative) { return fs::path(platform::CheckoutFixturesDir()) / relative; }

bool Harness::LoadScene(const std::string& nameOrPath) { return engine_->LoadSceneNow(nameOrPath); }

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->RunFrame(options_.frameTime);
}

void Harness::StepSeconds(float seconds) {
    // Rounds to the nearest frame: 0.11 s at 1/60 s is 6.6, plus 0.5 is 7.1, cut to 7. A result
    // below 1 still steps one frame.
    int frames = static_cast<int>(seconds / options_.frameTime + 0.5f);
    Step(frames < 1 ? 1 : frames);
}

void Harness::Tap(glm::vec2 screen) {
    Input::InjectPointerDown(screen);
    Step(1);
    // No frame runs after the release, so a test that checks its effect must step once more.
    Input::InjectPointerUp(screen);
}

bool Harness::TapWorld(const glm::vec3& world) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    glm::vec3 screen = cam->WorldToScreenPoint(world);
    Tap({screen.x, screen.y});
    return true;
}

void Harness::PressKey(Key key) {
    Input::InjectKeyDown(key);
    Step(1);
    Input::InjectKeyUp(key);
}

void Harness::Type(const std::string& utf8) {
    Input::InjectText(utf8);
    Step(1);
}

bool Harness::Logged(std::string_view text) const { return CountLogged(text) > 0; }

bool Harness::Logged(std::string_view text, LogType type) const {
    for (const auto& m : Log::History())
        if (m.type == type && m.text.find(text) != std::string::npos) return true;
    return false;
}

// Counts log entries, not occurrences: an entry holding `text` twice adds one.
int Harness::CountLogged(std::string_view text) const {
    int n = 0;
    for (const auto& m : Log::History())
        if (m.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace platform::testing
