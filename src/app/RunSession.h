#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "app/Runner.h"
#include "devtools/Autoplay.h"
#include "devtools/Replay.h"

namespace platform {
class Engine;
class InputRecording;
}  // namespace platform

namespace app {

/// What --autoplay, --record and --replay add to a run: their checks and settings before the
/// engine exists, the save and the recording around the boot, the loop, and the file and state
/// line at the end. Autoplay and replays run in a fresh folder of their own (removed afterwards)
/// unless --data-dir names one; a replay never takes one, so it cannot write over a player's save.
class RunSession {
public:
    RunSession() = default;
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;
    ~RunSession();

    /// Checks the session options, reads the replay file and applies what it fixes (headless, the
    /// seed, the channel, the ads, the scene, the clock) to `o`; an exit code when the run must stop.
    std::optional<int> Open(RunOptions& o);
    /// Once the content folder is known: a replay made with other content is refused (exit 2).
    std::optional<int> CheckContent();
    /// Right before the first scene loads: the start level, the replay's save, the recording.
    void BeforeBoot(platform::Engine& engine, const RunOptions& o);
    /// Who named the first scene `scene`, for messages: the replay file, or the --scene option.
    std::string SceneSource(const std::string& scene) const;
    /// Whether the session runs the frames itself (autoplay, replay) instead of the plain loop.
    bool drivesLoop() const { return autoplay_ || replaying_; }
    /// Runs the frames of the bot or of the replay; the exit code.
    int RunFrames(platform::Engine& engine);
    /// After the last frame (the engine is quit here): writes the record file and prints the state
    /// line for recorded and replayed runs. Returns `code`, or 1 when the record cannot be written.
    int Finish(platform::Engine& engine, int code);

private:
    std::optional<int> OpenReplay(RunOptions& o);
    std::optional<int> OpenAutoplay(RunOptions& o);
    std::optional<int> OpenRecord(RunOptions& o);
    bool MakeTempDataDir(RunOptions& o);

    bool autoplay_ = false;
    bool replaying_ = false;
    bool recording_ = false;
    devtools::AutoplayOptions bot_;
    std::filesystem::path replayFile_;
    std::filesystem::path recordFile_;
    devtools::ReplaySession session_;
    platform::InputRecording* recorded_ = nullptr;
    size_t replayed_ = 0;
    std::filesystem::path tempDataDir_;
};

}  // namespace app
