#pragma once

namespace platform {
class Engine;
/// Adds the input system: the frame's presses, keys and text are forgotten at the end of each frame.
void InstallInput(Engine& engine);
}  // namespace platform
