// What a frame of the game costs, headless with the null renderer building the render queue as a
// drawn frame builds it, each run printed as one JSON line:
//  - "level": a shipped level played by the bot from its load to its end (win bonus included), with
//    the camera and the UI on. Frames of a scene load and the two after it are left out.
//  - "busy": a synthetic busy world with the camera on: 30 enemies walking at the player, nails fired
//    five times a second that kill walkers and pin them to the back wall, ragdolls falling, 20 props,
//    and two groups of barrels that nails set off halfway through; then one all-hits ray through a
//    row of four ragdolls.
//  - with --scan A-B, a "level" line for every level of the range (to find the heaviest); each line's
//    "rss_mb" is what the process holds at the level's end, so that a long run shows whether it grows.
// Per frame: the whole frame, Bullet's own step (the physics module's timing), and the phases:
// update (delayed calls, Start, Update, routines), animation, physics sync (the physics phase less
// Bullet's step), render queue (the render phase less the UI's drawing) and UI (its events and its
// drawing). Wall-clock times: on a shared machine run it twice and read the lower figures.
// bench-level [--level N] [--scan A-B] [--frames F] [--only level|busy]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "characters/EnemyController.h"
#include "devtools/Autoplay.h"
#include "effects/ExplosiveBarrel.h"
#include "flow/GameController.h"
#include "game/GameData.h"
#include "gametypes/GameTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderModule.h"
#include "platform/render/UiDraw.h"
#include "platform/testing/Harness.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerController.h"
#include "weapons/NailController.h"
#include "weapons/NailVolley.h"

using platform::GameObject;
using platform::testing::Harness;
using Clock = std::chrono::steady_clock;

namespace {

/// The heaviest of the shipped levels in play (found with --scan 1-62).
constexpr int kHeaviestLevel = 19;
constexpr int kFireEvery = 12;  // frames: 5 nails a second, each about two seconds in flight
constexpr int kRayRepeats = 2000;

double Micros(Clock::time_point from) { return std::chrono::duration<double, std::micro>(Clock::now() - from).count(); }

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}
double Median(const std::vector<double>& v) { return Percentile(v, 0.5); }

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

/// What the process holds now (not its high-water mark), so a run of levels shows whether it grows.
double RssMb() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages = 0, resident = 0;
    const bool read = std::fscanf(f, "%ld %ld", &pages, &resident) == 2;
    std::fclose(f);
    return read ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

/// The timings of every measured frame.
struct Samples {
    std::vector<double> frame, bullet, update, animation, sync, queue, ui;
    // What Bullet's step worked on.
    std::vector<double> bodies, awake, pairs, touching, constraints;
    size_t drawCallsMax = 0, sceneDrawCallsMax = 0;

    void Add(double frameUs, const platform::Engine& engine, const platform::detail::PhysicsStats& physics,
             double uiDrawUs) {
        const auto& p = engine.lastPhaseTimes();
        const double bulletUs = physics.bulletMicros;
        bodies.push_back(physics.bodies);
        awake.push_back(physics.awakeBodies);
        pairs.push_back(physics.broadphasePairs);
        touching.push_back(physics.contactPairs);
        constraints.push_back(physics.constraints);
        frame.push_back(frameUs);
        bullet.push_back(bulletUs);
        update.push_back(p.update);
        animation.push_back(p.animation);
        sync.push_back(std::max(0.0, p.physics - bulletUs));
        queue.push_back(std::max(0.0, p.render - uiDrawUs));
        ui.push_back(p.ui + uiDrawUs);
        auto stats = platform::LastRenderStats();
        drawCallsMax = std::max(drawCallsMax, stats.drawCalls);
        sceneDrawCallsMax = std::max(sceneDrawCallsMax, stats.sceneDrawCalls);
    }

    std::string Json() const {
        const double f = Median(frame), b = Median(bullet);
        char buf[1024];
        std::snprintf(buf, sizeof buf,
                      R"("frames": %zu, "frame_us_median": %.1f, "frame_us_p99": %.1f, "bullet_step_us_median": %.1f, )"
                      R"("ratio": %.3f, "update_us_median": %.1f, "animation_us_median": %.1f, )"
                      R"("physics_sync_us_median": %.1f, "render_queue_us_median": %.1f, "ui_us_median": %.1f, )"
                      R"("draw_calls_max": %zu, "scene_draw_calls_max": %zu, "rss_mb": %.1f, "peak_rss_mb": %.1f, )"
                      R"("bodies_median": %.0f, "awake_bodies_median": %.0f, "broadphase_pairs_median": %.0f, )"
                      R"("touching_pairs_median": %.0f, "constraints_median": %.0f)",
                      frame.size(), f, Percentile(frame, 0.99), b, b > 0 ? f / b : 0.0, Median(update),
                      Median(animation), Median(sync), Median(queue), Median(ui), drawCallsMax, sceneDrawCallsMax,
                      RssMb(), PeakRssMb(), Median(bodies), Median(awake), Median(pairs), Median(touching),
                      Median(constraints));
        return buf;
    }
};

/// Times the UI's drawing inside the render phase, so the render queue's share can be told apart.
class UiDrawTimer {
public:
    UiDrawTimer() {
        if (platform::UiDraw* draw = platform::UiDraw::Get())
            draw->SetOverlayCallback([this] {
                auto start = Clock::now();
                if (platform::UiSystem* ui = platform::UiSystem::Find()) ui->DrawOverlay();
                last_ = Micros(start);
            });
    }
    double TakeLast() { return std::exchange(last_, 0.0); }

private:
    double last_ = 0;
};

platform::detail::PhysicsStats PhysicsCounts(Harness& h) {
    const auto* world = h.engine().GetSystem<platform::detail::PhysicsWorld>();
    return world ? world->stats() : platform::detail::PhysicsStats{};
}

/// The bot plays shown level `level` from the boot; the frames from the level's load to its end.
bool PlayLevel(int level, int maxFrames) {
    platform::ResetProcessState();
    Harness h;
    platform::Log::SetEcho(false);
    if (!h.contentErrors().empty()) {
        std::fprintf(stderr, "bench-level: the content does not load\n");
        return false;
    }
    devtools::PrepareStartLevel(level);
    devtools::AutoplayOptions options;
    options.levels = {level, level};
    devtools::Autoplay bot(options);
    std::string result = "stuck";
    bot.onReport = [&result](const devtools::LevelReport& r) { result = r.result; };
    int loads = 0;
    const int listener = platform::SceneManager::AddSceneLoaded([&loads](platform::Scene&) { ++loads; });
    if (!h.LoadScene("Init")) {
        std::fprintf(stderr, "bench-level: the boot scene did not load\n");
        return false;
    }
    UiDrawTimer uiTimer;
    Samples samples;
    std::string levelScene;
    int settle = 0;
    for (int frame = 0; frame < maxFrames && !bot.finished(); ++frame) {
        const int loadsBefore = loads;
        bot.BeforeFrame();
        auto start = Clock::now();
        h.engine().RunFrame(Harness::kFrame);
        const double us = Micros(start);
        bot.AfterFrame();
        const double uiDraw = uiTimer.TakeLast();
        if (loads != loadsBefore) settle = 3;
        if (settle > 0) {
            --settle;
            continue;
        }
        const std::string& scene = h.engine().activeScene().name;
        if (levelScene.empty() && scene != "Init") levelScene = scene;
        if (scene != levelScene) continue;
        samples.Add(us, h.engine(), PhysicsCounts(h), uiDraw);
    }
    platform::SceneManager::RemoveSceneLoaded(listener);
    std::printf(R"({"bench": "level", "level": %d, "result": "%s", %s})"
                "\n",
                level, result.c_str(), samples.Json().c_str());
    std::fflush(stdout);
    return !samples.frame.empty();
}

/// Lanes of the nails: most pass between the enemies' columns, every third one goes down a column
/// at chest height, and two at barrel height go through the barrel groups.
struct Shot {
    glm::vec3 from, to;
};

Shot ShotAt(int n, int frame, int frames) {
    if (frame == frames / 3) return {{-45, 1.6f, -60}, {-45, 1.6f, 120}};
    if (frame == 2 * frames / 3) return {{45, 1.6f, -60}, {45, 1.6f, 120}};
    const float column = -25.0f + 10.0f * static_cast<float>(n % 6);
    const bool through = n % 3 == 0;
    const float x = through ? column : column + 5;
    const float y = through ? 4.2f : 2.0f + static_cast<float>(n % 4);
    return {{x, y, -60}, {x, y, 120}};
}

bool WakeTheBusyWorld() {
    GameController* game = GameController::instance.get();
    PlayerController* player = GameObject::FindObjectOfType<PlayerController>();
    if (!game || !player) {
        std::fprintf(stderr, "bench-level: the busy world has no game controller or player\n");
        return false;
    }
    game->gameStarted = true;
    for (int i = 0; i < 30; ++i)
        if (GameObject* o = GameObject::Find("Walker" + std::to_string(i)))
            o->GetComponent<EnemyController>()->InitEnemy(platform::Ref<PlayerController>(player));
    // Ragdolls that fall from the first frame on.
    for (int i = 0; i < 4; ++i)
        if (GameObject* o = GameObject::Find("Faller" + std::to_string(i))) {
            EnemyController* e = o->GetComponent<EnemyController>();
            e->InitEnemy(nullptr);
            e->CharacterHit(glm::vec3(0, 0, 1));
        }
    return true;
}

double RaycastThroughRow(int& hits) {
    std::vector<platform::RaycastHit> out;
    const glm::vec3 origin{80, 3.6f, -6};
    const glm::vec3 dir{0, 0, 1};
    hits = platform::Physics::RaycastAll(origin, dir, 30, out);
    auto start = Clock::now();
    for (int i = 0; i < kRayRepeats; ++i) platform::Physics::RaycastAll(origin, dir, 30, out);
    return Micros(start) / kRayRepeats;
}

bool BusyWorld(int frames) {
    platform::ResetProcessState();
    Harness h;
    platform::Log::SetEcho(false);
    GameData::saveFilePath = (h.dataDir() / "savedata.dat").string();
    if (!h.contentErrors().empty() || !h.LoadScene(Harness::Fixture("fx/heavy.json").string())) {
        std::fprintf(stderr, "bench-level: the busy world did not load\n");
        return false;
    }
    h.Step();
    if (!WakeTheBusyWorld()) return false;
    NailVolley* volley = GameObject::FindObjectOfType<NailVolley>();
    UiDrawTimer uiTimer;
    Samples samples;
    int shots = 0;
    for (int frame = 0; frame < frames; ++frame) {
        auto start = Clock::now();
        // Firing belongs to the frame: in the game a tap spawns the nail inside Update.
        if (volley && (frame % kFireEvery == 0 || frame == frames / 3 || frame == 2 * frames / 3)) {
            Shot s = ShotAt(shots++, frame, frames);
            volley->Fire(s.from, s.to);
        }
        h.Step();
        samples.Add(Micros(start), h.engine(), PhysicsCounts(h), uiTimer.TakeLast());
    }
    int alive = 0;
    for (EnemyController* e : GameObject::FindObjectsOfType<EnemyController>()) alive += e->active;
    int pinning = 0;
    for (NailController* n : GameObject::FindObjectsOfType<NailController>()) pinning += !n->skewered.empty();
    const int barrels = static_cast<int>(GameObject::FindObjectsOfType<ExplosiveBarrel>().size());
    int rayHits = 0;
    const double rayUs = RaycastThroughRow(rayHits);
    std::printf(R"({"bench": "busy", "nails": %d, "pinning": %d, "walking": %d, "barrels_left": %d, %s, )"
                R"("raycast_all_us": %.2f, "raycast_all_hits": %d})"
                "\n",
                shots, pinning, alive, barrels, samples.Json().c_str(), rayUs, rayHits);
    return true;
}

int Usage(const char* why) {
    std::fprintf(
        stderr, "bench-level: %s\nusage: bench-level [--level N] [--scan A-B] [--frames F] [--only level|busy]\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int level = kHeaviestLevel, frames = 600;
    std::string only;
    std::optional<devtools::LevelRange> scan;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--level") && hasValue) level = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--frames") && hasValue) frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--only") && hasValue) only = argv[++i];
        else if (!std::strcmp(argv[i], "--scan") && hasValue) {
            std::string error;
            scan = devtools::ParseLevelRange(argv[++i], error);
            if (!scan) return Usage(("--scan: " + error).c_str());
        } else return Usage((std::string("unknown or incomplete option ") + argv[i]).c_str());
    }
    if (frames <= 0) return Usage("--frames must be a positive number");
    if (!only.empty() && only != "level" && only != "busy") return Usage("--only takes level or busy");
    RegisterGameTypes();
    // A level and its win bonus take well under this many frames.
    constexpr int kMaxLevelFrames = 60 * 150;
    if (scan) {
        for (int l = scan->first; l <= scan->last; ++l) PlayLevel(l, kMaxLevelFrames);
        platform::ResetProcessState();
        return 0;
    }
    if (level < 1) return Usage("--level must be a shown level number, 1 or more");
    if (only != "busy" && !PlayLevel(level, kMaxLevelFrames)) return 1;
    if (only != "level" && !BusyWorld(frames)) return 1;
    platform::ResetProcessState();
    return 0;
}
