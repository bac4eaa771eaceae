#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

/// Where the game is running. The desktop Linux build is a player, as a device is.
enum class RuntimePlatform {
    LinuxPlayer,
    WindowsPlayer,
    OSXPlayer,
    Android,
    IPhonePlayer,
    LinuxEditor,
    WindowsEditor,
    OSXEditor,
    WebGLPlayer,
};

const char* ToString(RuntimePlatform p);

/// Process-wide facts about the running game. Set up by the runner (or a test) before the first scene.
class Application {
public:
    static RuntimePlatform platform();
    /// Tests inject other platforms to exercise per-platform rules.
    static void SetPlatform(RuntimePlatform p);
    static bool isEditor();
    static bool isMobilePlatform();

    /// The folder that survives updates: `--data-dir`, else $XDG_DATA_HOME/skewer, else ~/.local/share/skewer.
    static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path p);
    /// The application's own data folder (the editor keeps its "User" folder there).
    static const std::filesystem::path& dataPath();
    static void SetDataPath(std::filesystem::path p);
    /// The default persistent folder from the environment, before any --data-dir.
    static std::filesystem::path DefaultDataPath();

    /// From build.json.
    static const std::string& version();
    static void SetVersion(std::string v);

    /// The platform's directory separator.
    static char directorySeparator() { return '/'; }

    /// Asks the runner to stop after this frame; the quitting notification runs first. Safe to call
    /// from a signal handler.
    static void Quit();
    static bool quitRequested();
    static void ClearQuitRequest();
};

}  // namespace platform
