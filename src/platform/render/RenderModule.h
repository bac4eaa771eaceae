#pragma once
#include <cstddef>
#include <filesystem>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace platform {
class Engine;

struct RenderOptions {
    /// No GL at all: the null renderer counts what it would draw.
    bool headless = true;
    /// A visible, resizable window (false: SDL's offscreen driver, for screenshots without a display).
    bool window = false;
    /// The window's (or the null renderer's) size in pixels.
    int width = 540;
    int height = 960;
    std::string title = "Skewer";
};

/// Adds the renderer (GL or null) and registers the render component and asset types (Camera,
/// Light, MeshFilter, MeshRenderer, SkinnedMeshRenderer, ParticleSystem, TrailRenderer; Mesh,
/// Material, Shader). When GL cannot start, it logs why and falls back to the null renderer.
/// Its PollInput phase pumps the window's events into Input; its Render phase draws the main
/// camera's view, then the UI overlay.
void InstallRender(Engine& engine, const RenderOptions& options);

/// Whether the installed renderer draws with GL (false: the null renderer, or none installed).
bool RenderingWithGl();

/// Whether the GL renderer draws its frames (on by default). Off, every frame is still prepared (the queue, the
/// UI, the statistics) but the GPU is spared: for tools that step a scene a while and look only at its last frame.
void SetGlDrawing(bool on);

/// Writes the last rendered frame (3D and UI, window size) as a PNG. False with `error` set
/// when there is no GL renderer, no frame yet, or the file cannot be written.
bool SaveScreenshot(const std::filesystem::path& png, std::string& error);

/// The last rendered frame (3D and UI, window size) as RGBA rows from the top. False with `error`
/// set when there is no GL renderer or no frame yet.
bool ReadLastFrame(std::vector<uint8_t>& rgba, glm::ivec2& size, std::string& error);

/// The render scale (the factor between window and 3D resolution), clamped to 0.5..1; the same
/// as RenderPipeline::SetRenderScale.
void SetRenderScale(float scale);
float GetRenderScale();

/// What the last frame drew (the null renderer counts the same).
struct RenderStats {
    size_t drawCalls = 0;  ///< scene draws plus UI draws plus shadow-map draws
    size_t sceneDrawCalls = 0;
    size_t shadowDrawCalls = 0;  ///< casters drawn into the light's shadow map
    size_t uiDrawCalls = 0;
    size_t triangles = 0;
    size_t culled = 0;        ///< meshes left out because they were outside the view
    glm::ivec2 sceneSize{0};  ///< pixels the 3D scene was drawn at (after render scale)
    glm::ivec2 screenSize{0};
};
/// Zero before the first frame or without a renderer.
RenderStats LastRenderStats();

}  // namespace platform
