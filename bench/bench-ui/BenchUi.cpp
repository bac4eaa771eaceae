// The UI's share of the frame on every screen of the gallery, each in the state the gallery shows
// it (fresh game, offscreen GL): FRAMES frames (default 60) run on from there, and in each the UI's
// pointer events and its drawing (layout and batches, inside the render phase) are timed. One JSON
// line per screen and language, then the worst screen. Goal: under 100 us on every screen.
// Wall-clock times: on a shared machine run it twice and read the lower figures. "ui_cpu_us" counts
// the drawing's CPU time of this thread instead of its wall time, so that neither other programs
// nor the software rasteriser's own threads, which a phone's GPU does not need, stretch it.
// bench-ui [FRAMES] [SCREEN...]  (screens by their gallery name without the language, e.g. cheat-panel)
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "devtools/ScreenGallery.h"
#include "gametypes/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderModule.h"
#include "platform/render/UiDraw.h"
#include "platform/ui/UiSystem.h"

using Clock = std::chrono::steady_clock;

namespace {

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

double ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

struct Worst {
    std::string screen;
    double median = 0;
};

/// Runs `frames` frames of the screen's scene, timing the UI inside each.
void TimeScreen(const std::string& screen, int frames, Worst& worst) {
    platform::UiSystem* ui = platform::UiSystem::Find();
    platform::UiDraw* draw = platform::UiDraw::Get();
    if (!ui || !draw || !platform::Engine::exists()) return;
    double drawUs = 0, drawCpuUs = 0;
    draw->SetOverlayCallback([ui, &drawUs, &drawCpuUs] {
        auto start = Clock::now();
        const double cpuStart = ThreadCpuMicros();
        ui->DrawOverlay();
        drawCpuUs = ThreadCpuMicros() - cpuStart;
        drawUs = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    });
    platform::Engine& engine = platform::Engine::Get();
    std::vector<double> us, cpuUs, redrawn;
    us.reserve(static_cast<size_t>(frames));
    cpuUs.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        drawUs = drawCpuUs = 0;
        engine.RunFrame(1.0f / 60.0f);
        // The pointer events' phase is a few microseconds without a press; it stays wall time.
        us.push_back(engine.lastPhaseTimes().ui + drawUs);
        cpuUs.push_back(engine.lastPhaseTimes().ui + drawCpuUs);
        redrawn.push_back(ui->lastFrame().redrawn);
    }
    draw->SetOverlayCallback([ui] { ui->DrawOverlay(); });
    const double median = Percentile(us, 0.5);
    std::printf(R"({"bench": "ui", "screen": "%s", "ui_us_median": %.1f, "ui_us_p99": %.1f, "ui_cpu_us_median": %.1f, )"
                R"("graphics": %d, "triangles": %d, "redrawn_median": %.0f, "ui_draw_calls": %zu, "draw_calls": %zu})"
                "\n",
                screen.c_str(), median, Percentile(us, 0.99), Percentile(cpuUs, 0.5), ui->lastFrame().graphics,
                ui->lastFrame().triangles, Percentile(redrawn, 0.5), platform::LastRenderStats().uiDrawCalls,
                platform::LastRenderStats().drawCalls);
    std::fflush(stdout);
    if (median > worst.median) worst = {screen, median};
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 60;
    if (frames <= 0) {
        std::fprintf(stderr, "bench-ui: FRAMES must be a positive number, got '%s'\n", argv[1]);
        return 2;
    }
    RegisterGameTypes();
    std::error_code ec;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path(ec) / ("skewer-bench-ui-" + std::to_string(getpid()));
    Worst worst;
    GalleryOptions o;
    o.dir = dir;
    for (int i = 2; i < argc; ++i) o.only.emplace_back(argv[i]);
    o.inspect = [frames, &worst](const std::string& shot) { TimeScreen(shot, frames, worst); };
    const int rc = RenderGallery(o);
    std::filesystem::remove_all(dir, ec);
    std::printf(R"({"bench": "ui", "worst_screen": "%s", "worst_ui_us_median": %.1f})"
                "\n",
                worst.screen.c_str(), worst.median);
    return rc;
}
