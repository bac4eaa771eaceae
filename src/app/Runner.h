#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

/// Frames rendered for --screenshot when --frames is not given.
inline constexpr int kScreenshotFrames = 1;

/// What the command line asked for.
struct RunOptions {
    bool headless = false;
    bool validate = false;
    std::string scene;  ///< empty: the first scene of the build list
    std::optional<int> frames;
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    std::optional<uint32_t> seed;
    std::string channel;
    std::filesystem::path screenshot;
    int width = 540;
    int height = 960;
};

/// Parses argv; on a bad or unknown option prints a clear message and returns the exit code to use.
std::optional<int> ParseCommandLine(int argc, char** argv, RunOptions& out);

/// Runs the game as asked and returns the process exit code.
int Run(const RunOptions& options);

}  // namespace app
