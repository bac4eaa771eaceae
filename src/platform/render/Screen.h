#pragma once
#include <glm/glm.hpp>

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

}  // namespace platform
