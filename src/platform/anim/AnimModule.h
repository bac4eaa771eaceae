#pragma once

namespace platform {
class Engine;
/// Adds the animation system and registers the animation component types.
void InstallAnimation(Engine& engine);
}  // namespace platform
