// The UI's share of a frame on two real screens, headless: the main menu over the first level,
// and the in-level HUD with a combo showing. Each runs 600 frames; the UI's layout, pointer events
// and batch building are timed apart from the rest of the frame and printed as ui_us_per_frame.
// Goal: under 100 us per frame. bench-ui [FRAMES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "devtools/ScreenGallery.h"
#include "economy/EpochSeconds.h"
#include "game/GameData.h"
#include "gametypes/GameTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/testing/Harness.h"
#include "platform/ui/UiSystem.h"
#include "screens/IngameController.h"

using platform::testing::Harness;
using Clock = std::chrono::steady_clock;

namespace {

struct Result {
    double median = 0;
    double mean = 0;
    int graphics = 0;
};

/// Frames of the running scene; the UI's two passes are timed on their own after each frame, as
/// the frame would run them (events with the pointer's state, then the batch for drawing).
Result Measure(Harness& h, int frames, const std::function<void(int)>& eachFrame = {}) {
    platform::UiSystem* ui = platform::UiSystem::Find();
    std::vector<double> us;
    us.reserve(frames);
    for (int i = 0; i < frames; ++i) {
        if (eachFrame) eachFrame(i);
        h.Step();
        auto start = Clock::now();
        ui->DispatchUiEvents();
        ui->DrawOverlay();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    Result r;
    for (double v : us) r.mean += v / frames;
    std::nth_element(us.begin(), us.begin() + frames / 2, us.end());
    r.median = us[frames / 2];
    r.graphics = ui->lastFrame().graphics;
    return r;
}

void Player() {
    GameData::NewGameData();
    GameData::level = 3;
    GameData::coins = 450;
    GameData::weapon = "default";
    GameData::weaponsUnlocked = {0};
    GameData::earningsTime = 1'780'000'000;
}

bool Load(Harness& h) {
    std::filesystem::path scene = h.dataDir() / "bench-ui.json";
    std::ofstream(scene) << MenuSceneOverLevel();
    if (!h.contentErrors().empty() || !h.LoadScene(scene.string())) {
        std::fprintf(stderr, "bench-ui: the menu scene did not load\n");
        return false;
    }
    h.StepSeconds(1);
    return true;
}

void Print(const char* name, const Result& r) {
    std::printf("%-10s ui_us_per_frame %.1f (median %.1f) over %d graphics\n", name, r.mean, r.median, r.graphics);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    if (frames <= 0) {
        std::fprintf(stderr, "bench-ui: FRAMES must be a positive number, got '%s'\n", argv[1]);
        return 2;
    }
    RegisterGameTypes();
    SetEpochSecondsOverride(1'780'000'000);
    {
        platform::ResetProcessState();
        Harness h;
        Player();
        GameData::saveFilePath = (h.dataDir() / "savedata.dat").string();
        if (!Load(h)) return 1;
        Print("main-menu", Measure(h, frames));
    }
    {
        platform::ResetProcessState();
        Harness h;
        Player();
        GameData::saveFilePath = (h.dataDir() / "savedata.dat").string();
        if (!Load(h)) return 1;
        if (auto* menu = platform::GameObject::FindByPath("MainMenu")) menu->SetActive(false);
        IngameController* hud = platform::GameObject::FindObjectOfType<IngameController>();
        if (!hud) {
            std::fprintf(stderr, "bench-ui: the scene has no HUD\n");
            return 1;
        }
        hud->AddCombo();
        h.StepSeconds(0.3f);
        // A kill every half second keeps the combo banner up and popping, as in a busy stop.
        platform::Ref<IngameController> hudRef(hud);
        Print("hud-combo", Measure(h, frames, [hudRef](int frame) {
                  if (frame % 30 == 0 && hudRef) hudRef->AddCombo();
              }));
    }
    platform::ResetProcessState();
    return 0;
}
