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

/// Adds the systems that write every Nth rendered frame to the --capture folder as
/// "frame-000000.png" (the frame's number) and record the --gif clip; in a `window` run, the F9
/// key's clips ("gifs/skewer-NNNN.gif" in the data folder, numbered by the save's gifNumber) and
/// the F12 key's pictures (SaveNumberedScreenshot).
void InstallFrameCapture(platform::Engine& engine, const RunOptions& o, bool window);

/// What F12 does in the window: writes the last rendered frame, scaled to the save's
/// screenshotResolution in quarters of the screen (2, half, when out of 1..4), as
/// "screenshots/skewer-NNNN.png" in the data folder numbered by the save's screenshotNumber, then
/// counts the number up and saves the game. The file, or nothing (with a warning in the log) when
/// there is no frame or it cannot be written; the number then stays.
std::optional<std::filesystem::path> SaveNumberedScreenshot();

/// After the last frame: writes the --gif clip; `code`, or 1 when a frame of the strip or the
/// clip could not be written.
int FinishFrameCapture(int code);

}  // namespace app
