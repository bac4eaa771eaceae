#pragma once
#include <filesystem>
#include <string>

#include "app/Runner.h"

namespace app {

/// Renders every screen of the game, in each state a player sees, offscreen with GL at
/// `o.width` x `o.height` (from `o.contentDir` when given) into `o.gallery/NAME.png`, and writes
/// `index.html` there showing them side by side. The player's own data folder is never touched:
/// the screens run on a fresh temporary game. Returns the process exit code: 0 when every picture
/// was written; 2 for options the gallery does not take or a folder that cannot be made; 1 when a
/// screen or a file could not be written, with the reasons on standard error.
int RunGallery(const RunOptions& o);

}  // namespace app
