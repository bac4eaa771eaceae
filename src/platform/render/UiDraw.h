#pragma once
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>

#include "platform/core/Math.h"

namespace platform {

/// A texture owned by the renderer. 0 is a 1x1 white texture that always exists.
using TextureId = uint32_t;

struct UiVertex {
    glm::vec2 position;  ///< window pixels, origin bottom-left
    glm::vec2 uv;        ///< 0..1 across the texture; (0, 0) is its top-left pixel
    Color color;
};

/// The renderer's 2D pass, drawn over the 3D scene in submission order. The UI submits its
/// quads from the overlay callback, which the renderer calls once per frame after the 3D pass.
/// The null renderer keeps textures' sizes and counts what it would draw.
class UiDraw {
public:
    virtual ~UiDraw() = default;
    /// The renderer in use, or null when no renderer is installed.
    static UiDraw* Get();
    static void Set(UiDraw* draw);

    /// RGBA8 pixels, rows from the top. A renderer that does not draw pixels (the null one) takes null.
    virtual TextureId CreateTexture(int width, int height, const uint8_t* rgba) = 0;
    /// False for the null renderer: its textures need only their sizes.
    virtual bool drawsPixels() const { return true; }
    virtual void UpdateTexture(TextureId id, int width, int height, const uint8_t* rgba) = 0;
    virtual void DestroyTexture(TextureId id) = 0;
    /// Pixels of a live texture; (0, 0) for an unknown or destroyed one.
    virtual glm::ivec2 TextureSize(TextureId id) const = 0;
    /// Triangles, three vertices each (`count` vertices in all); consecutive calls with the same
    /// texture batch together. An unknown texture draws as white.
    virtual void DrawTriangles(TextureId texture, const UiVertex* vertices, size_t count) = 0;
    /// The size of the frame being drawn, in pixels (after render scale: the window's size).
    virtual glm::ivec2 screenSize() const = 0;
    virtual void SetOverlayCallback(std::function<void()> callback) = 0;
};

}  // namespace platform
