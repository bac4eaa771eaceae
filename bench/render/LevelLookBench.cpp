// A real level scene drawn offscreen at 540x960, once with the whole look and once each with the
// shadows, the fog and both switched off. Prints the draw calls of a frame (scene, shadow map, UI)
// and the median frame time of each, so the cost of the look can be read off.
// bench-render-level [SCENE [FRAMES [SCREENSHOT.png [THEME]]]]   (SCENE: a build-list name, default Level01;
// THEME: the theme number the level is dressed in, default 0)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "flow/GameController.h"
#include "gametypes/GameTypes.h"
#include "level/ThemeSwitcher.h"
#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/BuildPaths.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/modules/EngineModules.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Renderer.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

enum class Casters { All, AllButGround, None };

struct Phase {
    const char* name;
    LookSwitches switches;
    Casters casters;
};

/// Floors have nothing under them to shade: what leaving them out of the shadow map would save.
/// With no casters at all, what is left is the fixed cost: the map's clear and the receivers' look-ups.
void SetCasters(Casters which) {
    for (Renderer* r : Renderer::Enabled()) r->castShadows = which != Casters::None;
    if (which != Casters::AllButGround) return;
    for (GameObject* ground : GameObject::FindGameObjectsWithTag("Ground"))
        for (Renderer* r : ground->GetComponentsInChildren<Renderer>()) r->castShadows = false;
}

struct Timing {
    double medianMs = 0;
    double worstMs = 0;
    size_t mostDrawCalls = 0;
};

Timing TimeFrames(Engine& engine, int frames) {
    std::vector<double> ms;
    ms.reserve(size_t(frames));
    Timing t;
    for (int i = 0; i < frames; ++i) {
        auto start = std::chrono::steady_clock::now();
        engine.RunFrame(1 / 60.f);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        t.mostDrawCalls = std::max(t.mostDrawCalls, LastRenderStats().drawCalls);
    }
    std::sort(ms.begin(), ms.end());
    t.medianMs = ms[ms.size() / 2];
    t.worstMs = ms.back();
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    // llvmpipe's speed follows its thread count; pin it so figures compare between runs.
    setenv("LP_NUM_THREADS", "4", 0);
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::string scene = argc > 1 ? argv[1] : "Level01";
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 240;
    Log::SetEcho(false);
    Log::SetKeepHistory(false);
    const fs::path data = fs::temp_directory_path() / ("skewer-bench-level-" + std::to_string(::getpid()));
    fs::create_directories(data);
    Application::SetPersistentDataPath(data);
    Application::SetDataPath(data / "app");
    Time::SetSimulatedRealtime(true);
    Content::SetRoots(platform::CheckoutContentDir(), platform::CheckoutGeneratedDir());
    int rc = 0;
    {
        Engine engine;
        Content::LoadBuildSettings();
        EngineModulesOptions mo;
        mo.render.headless = false;
        mo.render.window = false;
        InstallEngineModules(engine, mo);
        RegisterGameTypes();
        if (argc > 4) ThemeSwitcher::Theme = std::max(0, std::atoi(argv[4]));
        auto errors = Content::LoadAll();
        if (!errors.empty() || !RenderingWithGl() || !engine.LoadSceneNow(scene)) {
            std::fprintf(stderr, "bench-render-level: cannot draw %s (%zu content errors, GL %s)\n", scene.c_str(),
                         errors.size(), RenderingWithGl() ? "up" : "down");
            rc = 1;
        } else {
            // Past the boot of the level: menus shown, characters standing.
            for (int i = 0; i < 120; ++i) engine.RunFrame(1 / 60.f);
            std::printf("scene: %s\nllvmpipe_threads: %s\nframes: %d\n", scene.c_str(), std::getenv("LP_NUM_THREADS"),
                        frames);
            const Phase phases[] = {{"full look", {true, true}, Casters::All},
                                    {"no shadows", {false, true}, Casters::All},
                                    {"no fog", {true, false}, Casters::All},
                                    {"neither", {false, false}, Casters::All},
                                    {"ground not casting", {true, true}, Casters::AllButGround},
                                    {"nothing casting", {true, true}, Casters::None}};
            for (const Phase& p : phases) {
                SetLookSwitches(p.switches);
                SetCasters(p.casters);
                double ms = TimeFrames(engine, frames).medianMs;
                RenderStats s = LastRenderStats();
                std::printf(
                    "%-18s  ms_per_frame_median: %6.2f  draw_calls: %3zu (scene %zu, shadow %zu, ui %zu)  "
                    "triangles: %zu\n",
                    p.name, ms, s.drawCalls, s.sceneDrawCalls, s.shadowDrawCalls, s.uiDrawCalls, s.triangles);
            }
            SetLookSwitches({});
            SetCasters(Casters::All);
            // The level in play: the player walks to its stops, enemies wake and walk.
            if (GameController* game = GameController::instance.get()) {
                game->StartGame();
                Timing play = TimeFrames(engine, frames * 2);
                std::printf("%-18s  ms_per_frame_median: %6.2f  worst: %.2f  most_draw_calls: %zu\n", "in play",
                            play.medianMs, play.worstMs, play.mostDrawCalls);
            }
            if (argc > 3) {
                engine.RunFrame(1 / 60.f);
                std::string error;
                if (!SaveScreenshot(argv[3], error)) std::fprintf(stderr, "bench-render-level: %s\n", error.c_str());
            }
        }
    }
    std::error_code ec;
    fs::remove_all(data, ec);
    return rc;
}
