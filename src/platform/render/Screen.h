#pragma once
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace platform {

/// The size of the frame the player sees, in pixels (the window's drawable size; the null
/// renderer's configured size). Set by the renderer; read by cameras and the UI.
class Screen {
public:
    static int width();
    static int height();
    static glm::ivec2 size();
    /// For the renderer.
    static void SetSize(glm::ivec2 pixels);
};

/// Settings of the render pipeline that game code may change at run time.
class RenderPipeline {
public:
    /// The factor between the screen's resolution and the resolution the 3D scene is drawn at.
    static float renderScale();
    /// Clamped to 0.5..1; takes effect from the next frame. The UI is always drawn at full size.
    static void SetRenderScale(float scale);
    static constexpr float kMinRenderScale = 0.5f;
    static constexpr float kMaxRenderScale = 1.0f;
};

/// Encodes RGBA8 rows (from the top) as a PNG in memory and writes it with every step checked
/// (WriteFileAtomic: only onto a new path or a writable regular file, old file kept on failure).
/// Empty on success, else what went wrong with the path and the system's reason. The image library
/// writing to a path itself reports no failed write, so screenshots go through this.
std::string WritePngFile(const std::filesystem::path& png, const std::vector<uint8_t>& rgba, glm::ivec2 size);

}  // namespace platform
