#pragma once
#include <cstddef>
#include <glm/mat4x4.hpp>
#include <vector>

#include "platform/render/UiDraw.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class UiSystem;

/// Triangles of one texture, `count` vertices from `first` in some list of vertices.
struct UiRun {
    TextureId texture = 0;
    size_t first = 0;
    size_t count = 0;
};

/// A copy of what graphics emitted, kept to be emitted again without drawing them.
struct UiCapture {
    std::vector<UiVertex> vertices;
    std::vector<UiRun> runs;

    void Clear() {
        vertices.clear();
        runs.clear();
        sealed = true;
    }
    void Append(TextureId texture, const UiVertex* v, size_t count);
    /// What is appended from now on starts a run of its own, so that it can be emitted on its own.
    void Seal() { sealed = true; }
    /// Becomes a copy of the first `count` runs of `from`.
    void CopyFirstRuns(const UiCapture& from, size_t count);
    /// Appends runs `begin` to `end` of `from`, each a run of its own.
    void AppendRuns(const UiCapture& from, size_t begin, size_t end);
    /// Whether runs `begin` to `end` of this capture have the textures and sizes of all of `other`'s.
    bool SameShape(size_t begin, size_t end, const UiCapture& other) const;

private:
    bool sealed = true;
};

/// Triangles gathered for the renderer in window pixels; runs of the same texture go out as one draw.
class UiMeshBatch {
public:
    /// `draw` may be null: the batch then only counts.
    explicit UiMeshBatch(UiDraw* draw) : draw_(draw) {}
    /// The gathered triangles to append `texture`'s to; what was gathered for another texture goes
    /// out first. Transient: valid until the next call.
    std::vector<UiVertex>& VerticesFor(TextureId texture);
    /// Appends triangles (three vertices each) for `texture`; while a capture is set they go
    /// only into the capture, to be handed over with EmitAgain.
    void Emit(TextureId texture, const UiVertex* vertices, size_t count);
    /// Hands runs `begin` to `end` of a capture to the renderer straight from the capture's own list.
    void EmitAgain(const UiCapture& from, size_t begin, size_t end);
    /// Where Emit puts triangles from now on (null: the renderer).
    void SetCapture(UiCapture* capture) { capture_ = capture; }
    /// Hands what is still gathered to the renderer.
    void Flush();

    int drawCalls() const { return drawCalls_; }
    int triangles() const { return triangles_; }

private:
    // Counts a draw for triangles of `texture` sent after the ones before (the same texture joins them).
    void CountSent(TextureId texture, size_t count);

    UiDraw* draw_;
    UiCapture* capture_ = nullptr;
    TextureId texture_ = 0;
    std::vector<UiVertex> vertices_;
    TextureId sentTexture_ = 0;
    bool sentAny_ = false;
    int drawCalls_ = 0;
    int triangles_ = 0;
};

/// What a graphic needs to draw itself: positions are in the element's own space, texture
/// coordinates are fractions of the texture with (0,0) at its lower-left corner. Transient.
struct UiDrawContext {
    UiSystem& system;
    UiMeshBatch& batch;
    /// From the element's own space to window pixels.
    glm::mat4 toScreen{1};
    /// Multiplies every colour: canvas groups' alpha and a control's tint.
    Color tint;
    /// Window pixels per reference pixel of the canvas.
    float canvasScale = 1;

    void Quad(TextureId texture, const UiRect& rect, const UiRect& uv, Color color);
    /// A convex polygon as a fan from its first point.
    void Polygon(TextureId texture, const glm::vec2* points, const glm::vec2* uvs, size_t count, Color color);
};

}  // namespace platform
