#pragma once
#include <filesystem>
#include <map>
#include <string>

#include "platform/core/Ref.h"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace app {

/// In the window: watches the level plans and templates and, when one changes on disk, reloads the
/// level being played (from its start). A change that breaks the level is shown on screen instead
/// and the level being played stays; the next good save clears it.
class ContentWatcher {
public:
    /// Seconds between two looks at the files.
    static constexpr double kInterval = 0.25;

    ContentWatcher();
    /// Looks at the files when the interval has passed; reloads or shows the error.
    void Poll(platform::Engine& engine);

private:
    using Stamps = std::map<std::filesystem::path, std::filesystem::file_time_type>;
    static Stamps Read();
    void ShowError(const std::string& error);
    void HideError();

    Stamps stamps_;
    double next_ = 0;
    platform::Ref<platform::GameObject> panel_;
};

}  // namespace app
