#include "platform/web/Browser.h"

#include <emscripten.h>

#include <algorithm>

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
};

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
    if (loop.frame(dt)) return;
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
