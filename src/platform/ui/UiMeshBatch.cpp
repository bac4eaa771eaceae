#include "platform/ui/UiMeshBatch.h"

namespace platform {

std::vector<UiVertex>& UiMeshBatch::VerticesFor(TextureId texture) {
    if (!vertices_.empty() && texture != texture_) Flush();
    texture_ = texture;
    return vertices_;
}

void UiMeshBatch::Flush() {
    if (vertices_.empty()) return;
    if (draw_) draw_->DrawTriangles(texture_, vertices_.data(), vertices_.size());
    ++drawCalls_;
    triangles_ += static_cast<int>(vertices_.size() / 3);
    vertices_.clear();
}

namespace {

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

UiVertex Vertex(const glm::mat4& m, glm::vec2 p, glm::vec2 uv, Color c) {
    glm::vec4 s = m * glm::vec4(p, 0, 1);
    // Textures are addressed from their top row.
    return {glm::vec2(s), glm::vec2(uv.x, 1 - uv.y), c};
}

}  // namespace

void UiDrawContext::Quad(TextureId texture, const UiRect& r, const UiRect& uv, Color color) {
    glm::vec2 p[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    glm::vec2 t[4] = {uv.min, {uv.max.x, uv.min.y}, uv.max, {uv.min.x, uv.max.y}};
    Polygon(texture, p, t, 4, color);
}

void UiDrawContext::Polygon(TextureId texture, const glm::vec2* points, const glm::vec2* uvs, size_t count,
                            Color color) {
    if (count < 3) return;
    Color c = Mul(color, tint);
    if (c.a <= 0) return;
    std::vector<UiVertex>& v = batch.VerticesFor(texture);
    UiVertex first = Vertex(toScreen, points[0], uvs[0], c);
    for (size_t i = 1; i + 1 < count; ++i) {
        v.push_back(first);
        v.push_back(Vertex(toScreen, points[i], uvs[i], c));
        v.push_back(Vertex(toScreen, points[i + 1], uvs[i + 1], c));
    }
}

}  // namespace platform
