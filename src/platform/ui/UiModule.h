#pragma once

namespace platform {
class Engine;
/// Adds the UI system (layout, pointer events, drawing over the scene) and registers the UI types.
void InstallUi(Engine& engine);
}  // namespace platform
