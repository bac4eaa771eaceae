#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

/// Frames rendered for --screenshot when --frames is not given.
inline constexpr int kScreenshotFrames = 1;
/// Frames a second of a run without a window when --fps is not given.
inline constexpr int kDefaultFps = 60;

/// What the command line asked for.
struct RunOptions {
    bool headless = false;
    bool validate = false;
    std::string expand;  ///< print this scene as the game builds it, as JSON, and exit
    std::string scene;   ///< empty: the first scene of the build list
    std::optional<int> frames;
    /// Frames a second of a run without a window: each frame lasts 1/fps s of simulated time.
    std::optional<int> fps;
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    std::optional<uint32_t> seed;
    std::string channel;
    std::filesystem::path screenshot;
    int width = 540;
    int height = 960;
    /// The bot plays the levels of `levels` ("A-B", shown numbers; empty: level 1 only).
    bool autoplay = false;
    std::string levels;
    std::filesystem::path record;   ///< write the session's seed and input here
    std::filesystem::path replay;   ///< play a recorded session back headless
    std::string ads;                ///< "ready", "none" or "fail": every ad's outcome for the run
    std::filesystem::path gallery;  ///< render every screen into this folder and exit
    std::string lang;               ///< the texts' language for this run; empty: the setting, else the system's
    std::filesystem::path capture;  ///< write every `every`-th frame of a run without a window here as PNG
    int every = 1;
    std::filesystem::path gif;  ///< record a run without a window as an animated GIF here
};

/// Parses argv; on a bad or unknown option prints a clear message and returns the exit code to use.
std::optional<int> ParseCommandLine(int argc, char** argv, RunOptions& out);

/// Runs the game as asked and returns the process exit code.
int Run(const RunOptions& options);

}  // namespace app
