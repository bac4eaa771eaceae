#include "platform/web/Browser.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/Files.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/web/QualityLadder.h"

namespace platform {
namespace {

// Defined by page/pre.js, which owns the storage and the page.
EM_JS(void, PagePersist, (const char* path), { Module.skewerPage.persist(UTF8ToString(path)); });
EM_JS(void, PageRestart, (), { Module.skewerPage.restart(); });
EM_JS(void, PageFirstFrame, (), { Module.skewerPage.firstFrame(); });

// What the page draws, lowered while frames come slowly (see QualityLadder).
struct Quality {
    QualityLadder ladder;
    float scaleSet = 1;
    // A scene with the game's own adaptation sets the scale itself; the page then leaves it be.
    bool gameOwnsScale = false;
    std::vector<Ref<Light>> darkened;  // lights whose shadows the page turned off
};

struct Loop {
    std::function<bool(float)> frame;
    Quality quality;
    double last = -1;
    // Frames and the time the game spent in them since the last report.
    int frames = 0;
    double busy = 0;
    double since = -1;
};

void ApplyScale(Quality& q) {
    if (q.gameOwnsScale) return;
    if (RenderPipeline::renderScale() != q.scaleSet) {
        q.gameOwnsScale = true;
        return;
    }
    q.scaleSet = q.ladder.step().sceneScale;
    RenderPipeline::SetRenderScale(q.scaleSet);
}

// Every frame: a level loaded meanwhile brings a light of its own.
void ApplyShadows(Quality& q) {
    if (q.ladder.step().shadows) {
        for (const Ref<Light>& l : q.darkened)
            if (Light* light = l.get()) light->shadows = true;
        q.darkened.clear();
        return;
    }
    Light* light = Light::main();
    if (!light || !light->shadows) return;
    light->shadows = false;
    q.darkened.emplace_back(light);
}

void Adapt(Quality& q, double seconds) {
    if (q.ladder.Observe(seconds)) {
        ApplyScale(q);
        const QualityStep& step = q.ladder.step();
        std::printf("skewer: at %.1f fps the scene is drawn at %d %%, shadows %s\n", q.ladder.lastWindowFps(),
                    static_cast<int>(std::lround(step.sceneScale * 100)), step.shadows ? "on" : "off");
    }
    ApplyShadows(q);
}

// Every ten seconds the console says how fast the page runs and how much of each frame the game takes.
void Report(Loop& loop, double now) {
    if (loop.since < 0) loop.since = now;
    if (now - loop.since < 10000 || loop.frames == 0) return;
    std::printf("skewer: %.1f fps, %.1f ms of game per frame, scene at %d %%\n",
                loop.frames * 1000.0 / (now - loop.since), loop.busy / loop.frames,
                static_cast<int>(std::lround(RenderPipeline::renderScale() * 100)));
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
    // The first frame gets a normal frame's time; none gets more than 0.1 s (a tab brought back does
    // not leap ahead).
    float dt = 1.0f / 60.0f;
    if (loop.last >= 0) {
        const double real = (now - loop.last) / 1000.0;
        Adapt(loop.quality, real);
        dt = static_cast<float>(real);
    }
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
