/*
 * Holds the process-wide facts about the running game in one state object, which the static
 * accessors read and replace. That object is built on first use, taking its paths from the
 * environment, and the setters then overwrite single fields without a lock. The quit request is
 * kept apart in an atomic flag, so raising it never touches the state.
 */
#include "platform/core/Application.h"

#include <atomic>
#include <cstdlib>

namespace platform {
namespace {

struct AppState {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::filesystem::path persistent = Application::DefaultDataPath();
    // Members are initialised in declaration order, so `persistent` must stay above this line. The
    // copy is made once: a later SetPersistentDataPath does not move `data`.
    std::filesystem::path data = persistent;
    std::string version = "0.0.0";
};

// Outside the state and lock-free: a signal handler may ask to quit.
std::atomic<bool> g_quit{false};
// An atomic that used a lock could deadlock if the signal interrupted the thread holding it.
static_assert(std::atomic<bool>::is_always_lock_free);

AppState& State() {
    static AppState s;
    return s;
}

}  // namespace

const char* ToString(RuntimePlatform p) {
    switch (p) {
        case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
        case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
        case RuntimePlatform::OSXPlayer: return "OSXPlayer";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
        case RuntimePlatform::LinuxEditor: return "LinuxEditor";
        case RuntimePlatform::WindowsEditor: return "WindowsEditor";
        case RuntimePlatform::OSXEditor: return "OSXEditor";
        case RuntimePlatform::WebGLPlayer: return "WebGLPlayer";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "LinuxPlayer";
}

RuntimePlatform Application::platform() { return State().platform; }
void Application::SetPlatform(RuntimePlatform p) { State().platform = p; }

bool Application::isEditor() {
    auto p = State().platform;
    return p == RuntimePlatform::LinuxEditor || p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::OSXEditor;
}

bool Application::isMobilePlatform() {
    auto p = State().platform;
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

std::filesystem::path Application::DefaultDataPath() {
    // A variable that is set but empty counts as missing. With HOME=/home/u alone the result is
    // /home/u/.local/share/skewer; with neither variable it is relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "skewer";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "skewer";
    return std::filesystem::path(".skewer-data");
}

const std::filesystem::path& Application::persistentDataPath() { return State().persistent; }
void Application::SetPersistentDataPath(std::filesystem::path p) { State().persistent = std::move(p); }
const std::filesystem::path& Application::dataPath() { return State().data; }
void Application::SetDataPath(std::filesystem::path p) { State().data = std::move(p); }
const std::string& Application::version() { return State().version; }
void Application::SetVersion(std::string v) { State().version = std::move(v); }
void Application::Quit() { g_quit.store(true); }
bool Application::quitRequested() { return g_quit.load(); }
void Application::ClearQuitRequest() { g_quit.store(false); }

}  // namespace platform
