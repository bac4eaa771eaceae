#pragma once
#include <filesystem>
#include <string>

namespace app {

/// Renders every screen of the game, in each state a player sees, offscreen with GL at
/// `width` x `height` into `dir/NAME.png`, and writes `dir/index.html` showing them side by side.
/// The player's own data folder is never touched: the screens run on a fresh temporary game.
/// Returns the process exit code (0 when every picture was written; 2 for a folder that cannot be
/// made; 1 when a screen could not be rendered, with the reasons on standard error).
int RunGallery(const std::filesystem::path& dir, int width = 540, int height = 960);

}  // namespace app
