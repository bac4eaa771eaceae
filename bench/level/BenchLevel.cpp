// A busy level's frame, headless, with all of the game running: 30 enemies walking at the player,
// nails fired five times a second (about ten in flight) that kill walkers and pin them to the back
// wall, ragdolls falling, 20 props, and two groups of barrels that nails set off halfway through.
// Each of FRAMES frames (default 600) is timed whole (game logic, animation, physics, queries) and,
// within it, Bullet's own step (the physics module's timing, as bench-physics reads it).
// Printed: frame_us_median, bullet_step_us_median, ratio (goal <= 1.3), peak_rss_mb, and
// raycast_all_us for one all-hits ray through a row of four ragdolls (goal under 5 us).
// bench-level [FRAMES]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "characters/EnemyController.h"
#include "effects/ExplosiveBarrel.h"
#include "flow/GameController.h"
#include "game/GameData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/testing/Harness.h"
#include "player/PlayerController.h"
#include "weapons/NailController.h"
#include "weapons/NailVolley.h"

using platform::GameObject;
using platform::testing::Harness;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFireEvery = 12;  // frames: 5 nails a second, each about two seconds in flight
constexpr int kRayRepeats = 2000;

double Micros(Clock::time_point from) { return std::chrono::duration<double, std::micro>(Clock::now() - from).count(); }

double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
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

bool WakeTheLevel() {
    GameController* game = GameController::instance.get();
    PlayerController* player = GameObject::FindObjectOfType<PlayerController>();
    if (!game || !player) {
        std::fprintf(stderr, "bench-level: the level has no game controller or player\n");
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

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    if (frames <= 0) {
        std::fprintf(stderr, "bench-level: FRAMES must be a positive number, got '%s'\n", argv[1]);
        return 2;
    }
    RegisterGameTypes();
    platform::ResetProcessState();
    Harness h;
    platform::Log::SetEcho(false);
    GameData::saveFilePath = (h.dataDir() / "savedata.dat").string();
    if (!h.contentErrors().empty() || !h.LoadScene(Harness::Fixture("fx/heavy.json").string())) {
        std::fprintf(stderr, "bench-level: the heavy level did not load\n");
        return 1;
    }
    // Drawing is bench-render's to time. Headless, the null renderer would still transform every
    // vertex of the level into its queue on the CPU, which no device frame pays for in that form.
    if (GameObject* camera = GameObject::FindWithTag("MainCamera")) camera->SetActive(false);
    h.Step();
    if (!WakeTheLevel()) return 1;
    NailVolley* volley = GameObject::FindObjectOfType<NailVolley>();
    const auto* world = h.engine().GetSystem<platform::detail::PhysicsWorld>();

    std::vector<double> frameUs, bulletUs;
    frameUs.reserve(frames);
    bulletUs.reserve(frames);
    int shots = 0;
    for (int frame = 0; frame < frames; ++frame) {
        auto start = Clock::now();
        // Firing belongs to the frame: in the game a tap spawns the nail inside Update.
        if (volley && (frame % kFireEvery == 0 || frame == frames / 3 || frame == 2 * frames / 3)) {
            Shot s = ShotAt(shots++, frame, frames);
            volley->Fire(s.from, s.to);
        }
        h.Step();
        frameUs.push_back(Micros(start));
        bulletUs.push_back(world->stats().bulletMicros);
    }

    int alive = 0;
    for (EnemyController* e : GameObject::FindObjectsOfType<EnemyController>()) alive += e->active;
    int pinning = 0;
    for (NailController* n : GameObject::FindObjectsOfType<NailController>()) pinning += !n->skewered.empty();
    const int barrels = static_cast<int>(GameObject::FindObjectsOfType<ExplosiveBarrel>().size());
    int rayHits = 0;
    const double rayUs = RaycastThroughRow(rayHits);
    const double frameMedian = Median(frameUs);
    const double bulletMedian = Median(bulletUs);
    std::printf("frames: %d, nails fired: %d (%d carry or pin bodies), enemies still walking: %d, barrels left: %d\n",
                frames, shots, pinning, alive, barrels);
    std::printf("frame_us_median: %.1f\n", frameMedian);
    std::printf("bullet_step_us_median: %.1f\n", bulletMedian);
    std::printf("ratio: %.3f\n", bulletMedian > 0 ? frameMedian / bulletMedian : 0.0);
    std::printf("peak_rss_mb: %.1f\n", PeakRssMb());
    std::printf("raycast_all_us: %.2f (%d hits through the row)\n", rayUs, rayHits);
    return 0;
}
