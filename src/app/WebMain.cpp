// The program in a browser page: the same boot as the desktop player's, with the data folder in
// the browser's storage and the frames on the browser's animation frames.
#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "devtools/Autoplay.h"
#include "flow/GameController.h"
#include "game/GameData.h"
#include "gametypes/GameTypes.h"
#include "level/NavigationNode.h"
#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/modules/EngineModules.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/sdk/SdkEvents.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/web/Browser.h"
#include "player/PlayerController.h"

namespace {
namespace fs = std::filesystem;
using platform::Application;

// Where the build puts the packed content, the generated assets and the interface font.
constexpr const char* kContent = "/content";
constexpr const char* kGenerated = "/generated";
constexpr const char* kFont = "/fonts/ui.ttf";

platform::Engine* TheEngine = nullptr;

// When each part of the boot ended, in ms since the page opened; the console gets them with the
// first frame, so that a slow start says where its time went.
struct BootTimes {
    double program = 0, engine = 0, content = 0, scene = 0;
} Times;

void ReportBoot() {
    static bool done = false;
    if (done) return;
    done = true;
    const double frame = emscripten_get_now();
    std::printf(
        "skewer: first frame %.0f ms after the page opened: program %.0f, engine and WebGL %.0f, content %.0f, "
        "first scene %.0f, first frame %.0f\n",
        frame, Times.program, Times.engine - Times.program, Times.content - Times.engine, Times.scene - Times.content,
        frame - Times.scene);
}

bool Boot() {
    using namespace platform;
    Times.program = emscripten_get_now();
    const fs::path data = Browser::DataFolder();
    Application::SetPersistentDataPath(data);
    Application::SetDataPath(data / "app");
    Application::SetPlatform(RuntimePlatform::WebGLPlayer);
    Random::InitState(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    Content::SetRoots(kContent, kGenerated);
    Font::SetPathOverride(kFont);
    Browser::KeepFilesInStorage();
    SdkEvents::SetEchoToStandardOutput(true);
    TheEngine = new Engine();
    Content::LoadBuildSettings();
    EngineModulesOptions mo;
    mo.render.headless = false;
    mo.render.window = true;
    mo.audio = AudioBackendKind::Device;
    InstallEngineModules(*TheEngine, mo);
    RegisterGameTypes();
    if (!RenderingWithGl()) {
        std::fprintf(stderr, "skewer: WebGL 2 could not be started (see the log above)\n");
        return false;
    }
    Times.engine = emscripten_get_now();
    auto errors = Content::LoadAll();
    for (const auto& w : Content::Warnings()) Log::Warning(w);
    for (const auto& e : errors) Log::Error(e);
    if (!errors.empty()) {
        std::fprintf(stderr, "skewer: content has %zu error(s)\n", errors.size());
        return false;
    }
    Times.content = emscripten_get_now();
    const auto& scenes = BuildSettings::Current().scenes;
    if (scenes.empty() || !TheEngine->LoadSceneNow(scenes.front())) {
        std::fprintf(stderr, "skewer: the first scene could not be loaded (see the log above)\n");
        return false;
    }
    Times.scene = emscripten_get_now();
    return true;
}

bool Frame(float dt) {
    TheEngine->RunFrame(dt);
    platform::Browser::FirstFrameShown();
    ReportBoot();
    if (!Application::quitRequested()) return true;
    // As on a phone the game saves on its way out; the page then starts it again.
    TheEngine->Quit();
    return false;
}

// A fraction of the canvas, from its top left corner, as "[x, y]".
std::string CanvasPoint(glm::vec2 pixels) {
    const glm::vec2 size = glm::max(glm::vec2(platform::Screen::size()), glm::vec2(1));
    char text[64];
    std::snprintf(text, sizeof text, "[%.4f, %.4f]", pixels.x / size.x, 1.0f - pixels.y / size.y);
    return text;
}

// A finger goes for a control once it has faded in and reacts.
bool Tappable(const platform::GameObject& control) {
    if (!control.activeInHierarchy()) return false;
    const auto* selectable = control.GetComponent<platform::Selectable>();
    if (selectable && !selectable->IsInteractable()) return false;
    const platform::GroupState group = platform::GroupState::Of(control);
    return group.interactable && group.blocksRaycasts && group.alpha >= 0.9f;
}

std::string ControlPoint(platform::GameObject* go) {
    if (!go || !Tappable(*go)) return "null";
    auto* rect = dynamic_cast<platform::RectTransform*>(&go->transform());
    return rect ? CanvasPoint(rect->ScreenRect().center()) : "null";
}

platform::GameObject* FindBelow(platform::GameObject& root, const std::string& name) {
    for (platform::Transform* child : root.transform().children()) {
        platform::GameObject& go = child->gameObject();
        if (go.name == name) return &go;
        if (platform::GameObject* found = FindBelow(go, name)) return found;
    }
    return nullptr;
}

// The close control of the publisher SDK's open panel (an advertisement), once it shows.
platform::GameObject* SdkPanelClose() {
    platform::GameObject* overlay = platform::GameObject::Find("Publisher SDK");
    if (!overlay) return nullptr;
    for (platform::Transform* child : overlay->transform().children()) {
        platform::GameObject& panel = child->gameObject();
        if (!panel.activeInHierarchy()) continue;
        if (platform::GameObject* close = FindBelow(panel, "Close"); close && Tappable(*close)) return close;
    }
    return nullptr;
}

bool LightCastsShadows() {
    const platform::Light* light = platform::Light::main();
    return light && light->shadows;
}

}  // namespace

// What a test driving the page asks: where a finger would tap, and where the game stands. Points are
// canvas fractions from the top left corner; nothing is tapped here.
extern "C" {

/// The centre of the control at `path` ("GameController/MainMenu/StartButton") once a finger can tap
/// it, as "[x, y]"; "null" while it is hidden, fading in or not interactable.
EMSCRIPTEN_KEEPALIVE const char* skewer_probe_control(const char* path) {
    static std::string out;
    out = ControlPoint(platform::GameObject::FindByPath(path));
    return out.c_str();
}

/// The game's state: {"level", "coins", "started", "over", "node", "aim", "sdkClose", "sceneScale",
/// "shadows"}: the saved level (from 0) and coins, whether a level is being played and is over, the
/// player's current path node, the bot's next shot, the open SDK panel's close control ("null" when
/// none), the scale the scene is drawn at and whether the light casts shadows.
EMSCRIPTEN_KEEPALIVE const char* skewer_probe_state() {
    static std::string out;
    static devtools::Autoplay bot{devtools::AutoplayOptions{}};
    GameController* game = GameController::instance.get();
    const bool started = game && game->gameStarted;
    const bool over = game && game->gameOver;
    std::string node = "null";
    if (PlayerController* player = PlayerController::instance.get(); player && player->currentNode)
        node = "\"" + player->currentNode->gameObject().name + "\"";
    auto aim = started && !over ? bot.ChooseShot() : std::nullopt;
    out = "{\"level\": " + std::to_string(GameData::level) + ", \"coins\": " + std::to_string(GameData::coins) +
          ", \"started\": " + (started ? "true" : "false") + ", \"over\": " + (over ? "true" : "false") +
          ", \"node\": " + node + ", \"aim\": " + (aim ? CanvasPoint(*aim) : "null") +
          ", \"sdkClose\": " + ControlPoint(SdkPanelClose()) +
          ", \"sceneScale\": " + std::to_string(platform::RenderPipeline::renderScale()) +
          ", \"shadows\": " + (LightCastsShadows() ? "true" : "false") + "}";
    return out.c_str();
}
}

int main() {
    if (!Boot()) return 1;
    platform::Browser::RunFrames(Frame);
    return 0;
}
