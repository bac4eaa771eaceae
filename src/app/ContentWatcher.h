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
/// level being played. A player riding the path goes on from the node they were heading for when
/// the new path still has a node of that name (else the level starts over). A change that breaks
/// the level is shown on screen instead and the level being played stays; a good save clears it.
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
    /// Once the reloaded level has its player, starts it and puts the player back on the path.
    void ResumePlace();

    /// The node the player was heading for when the level reloaded; empty: start over.
    std::string resumeNode_;
    int resumeWait_ = 0;
    Stamps stamps_;
    double next_ = 0;
    platform::Ref<platform::GameObject> panel_;
};

}  // namespace app
