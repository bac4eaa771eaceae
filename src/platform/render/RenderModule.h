#pragma once

namespace platform {
class Engine;

struct RenderOptions {
    /// No GL at all: the null renderer counts what it would draw.
    bool headless = true;
    /// A visible window (false: SDL's offscreen driver, for screenshots without a display).
    bool window = false;
    int width = 540;
    int height = 960;
};

/// Adds the renderer (GL or null) and registers the render component types.
void InstallRender(Engine& engine, const RenderOptions& options);
}  // namespace platform
