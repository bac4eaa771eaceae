#include "game/SaveLocation.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Log.h"

using platform::Application;
using platform::RuntimePlatform;

namespace {

std::string Join(const std::filesystem::path& base, std::initializer_list<const char*> parts) {
    std::string out = base.string();
    for (const char* p : parts) out += Application::directorySeparator() + std::string(p);
    return out;
}

bool IsEditor(RuntimePlatform p) {
    return p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::OSXEditor || p == RuntimePlatform::LinuxEditor;
}

// The desktop Linux build is a player with a persistent data folder of its own, so it saves where
// a phone does rather than in an editor's project folders; so does a browser page, whose
// persistent folder lives in the browser's storage.
bool IsDevice(RuntimePlatform p) {
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer || p == RuntimePlatform::LinuxPlayer ||
           p == RuntimePlatform::WebGLPlayer;
}

// The folders to make, outermost first; nothing where the platform has none listed.
std::optional<std::vector<std::string>> Folders(RuntimePlatform p) {
    // The macOS player saves where the editors do, so it needs the same folders.
    if (IsEditor(p) || p == RuntimePlatform::OSXPlayer)
        return std::vector{Join(Application::dataPath(), {"User"}), Join(Application::dataPath(), {"User", "Data"})};
    if (IsDevice(p)) return std::vector{Join(Application::persistentDataPath(), {"Data"})};
    return std::nullopt;
}

}  // namespace

std::string SaveLocation::SaveFilePath() {
    RuntimePlatform p = Application::platform();
    if (IsEditor(p) || p == RuntimePlatform::OSXPlayer)
        return Join(Application::dataPath(), {"User", "Data", "savedata.dat"});
    if (IsDevice(p)) return Join(Application::persistentDataPath(), {"Data", "savedata.dat"});
    platform::Log::Error("Platform not found");
    return {};
}

void SaveLocation::CheckDirectories() {
    auto folders = Folders(Application::platform());
    if (!folders) {
        platform::Log::Error("Platform not found");
        return;
    }
    for (const std::string& folder : *folders) {
        std::error_code ec;
        if (std::filesystem::is_directory(folder, ec)) continue;
        // Parents too: on the desktop the persistent data folder itself may not exist yet.
        std::filesystem::create_directories(folder, ec);
        if (ec) platform::Log::Error("Save folder " + folder + " could not be made: " + ec.message());
    }
}
