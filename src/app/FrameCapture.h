#pragma once
#include <filesystem>
#include <optional>

namespace platform {
class Engine;
}

namespace app {

struct RunOptions;

/// Checks --capture and --every: they need a run without a window, N from 1, and a folder that can
/// be made. An exit code when the run must stop.
std::optional<int> CheckCaptureOptions(const RunOptions& o);

/// Whether the run must draw offscreen with GL for what --capture asks.
bool CaptureDraws(const RunOptions& o);

/// Adds the system that writes every Nth rendered frame to the --capture folder as
/// "frame-000000.png" (the frame's number). Nothing when --capture is not given.
void InstallFrameCapture(platform::Engine& engine, const RunOptions& o);

/// After the last frame: `code`, or 1 when a frame of the strip could not be written.
int FinishFrameCapture(int code);

}  // namespace app
