#include "platform/web/Browser.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>

#include "platform/core/Files.h"

namespace platform {
namespace {

// Defined by page/pre.js, which owns the storage and the page.
EM_JS(void, PagePersist, (const char* path), { Module.skewerPage.persist(UTF8ToString(path)); });
EM_JS(void, PageRestart, (), { Module.skewerPage.restart(); });
EM_JS(void, PageFirstFrame, (), { Module.skewerPage.firstFrame(); });

struct Loop {
    std::function<bool(float)> frame;
    double last = -1;
    // Frames and the time the game spent in them since the last report.
    int frames = 0;
    double busy = 0;
    double since = -1;
};

// Every ten seconds the console says how fast the page runs and how much of each frame the game takes.
void Report(Loop& loop, double now) {
    if (loop.since < 0) loop.since = now;
    if (now - loop.since < 10000 || loop.frames == 0) return;
    std::printf("skewer: %.1f fps, %.1f ms of game per frame\n", loop.frames * 1000.0 / (now - loop.since),
                loop.busy / loop.frames);
    loop.frames = 0;
    loop.busy = 0;
    loop.since = now;
}

Loop& TheLoop() {
    static Loop loop;
    return loop;
}

void Step() {
    Loop& loop = TheLoop();
    const double now = emscripten_get_now();
    // The first frame and one after a hidden tab get a normal frame's time, not the pause's.
    float dt = loop.last < 0 ? 1.0f / 60.0f : static_cast<float>((now - loop.last) / 1000.0);
    loop.last = now;
    dt = std::clamp(dt, 0.0f, 0.1f);
    const bool goOn = loop.frame(dt);
    loop.frames++;
    loop.busy += emscripten_get_now() - now;
    Report(loop, now);
    if (goOn) return;
    emscripten_cancel_main_loop();
    PageRestart();
}

}  // namespace

std::filesystem::path Browser::DataFolder() { return "/skewer"; }

void Browser::KeepFilesInStorage() {
    SetFileChangeListener([](const std::filesystem::path& path) { PagePersist(path.c_str()); });
}

void Browser::RunFrames(std::function<bool(float)> frame) {
    TheLoop().frame = std::move(frame);
    // 0 frames per second: the browser's animation frame sets the pace.
    emscripten_set_main_loop(Step, 0, 1);
}

void Browser::FirstFrameShown() { PageFirstFrame(); }

}  // namespace platform
