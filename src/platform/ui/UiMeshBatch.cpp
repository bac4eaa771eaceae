/*
 * Collects triangles from graphics and sends them to the renderer in the order they came, joining
 * neighbours that share a texture. Polygon turns a shape into screen-space triangles and passes
 * them to Emit, which puts them in the batch or, while one is set, in a capture. A capture's runs
 * can be copied, compared and sent again through EmitAgain without drawing the graphics. The last
 * gathered triangles stay in the batch until Flush is called.
 */
#include "platform/ui/UiMeshBatch.h"

namespace platform {

std::vector<UiVertex>& UiMeshBatch::VerticesFor(TextureId texture) {
    // Flush sends with texture_, so it has to run before texture_ changes.
    if (!vertices_.empty() && texture != texture_) Flush();
    texture_ = texture;
    return vertices_;
}

void UiCapture::Append(TextureId texture, const UiVertex* v, size_t count) {
    if (count == 0) return;
    // A capture without runs is sealed, so the test of `sealed` keeps back() from being called on
    // an empty list.
    if (sealed || runs.back().texture != texture) runs.push_back({texture, vertices.size(), 0});
    sealed = false;
    runs.back().count += count;
    vertices.insert(vertices.end(), v, v + count);
}

void UiCapture::CopyFirstRuns(const UiCapture& from, size_t count) {
    runs.assign(from.runs.begin(), from.runs.begin() + static_cast<std::ptrdiff_t>(count));
    // Runs lie back to back in the vertex list, so the end of the last copied run is the number of
    // vertices needed: runs of 6 and 12 give 18. `count` must not exceed the runs of `from`.
    const size_t end = runs.empty() ? 0 : runs.back().first + runs.back().count;
    vertices.assign(from.vertices.begin(), from.vertices.begin() + static_cast<std::ptrdiff_t>(end));
    sealed = true;
}

void UiCapture::AppendRuns(const UiCapture& from, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
        const UiRun& run = from.runs[i];
        // `first` is set anew, since the vertices land at another place in this list. `from` must
        // be a different capture, because both lists grow while it is read.
        runs.push_back({run.texture, vertices.size(), run.count});
        vertices.insert(vertices.end(), from.vertices.begin() + static_cast<std::ptrdiff_t>(run.first),
                        from.vertices.begin() + static_cast<std::ptrdiff_t>(run.first + run.count));
    }
    sealed = true;
}

bool UiCapture::SameShape(size_t begin, size_t end, const UiCapture& other) const {
    // Only textures and vertex counts are compared; positions, coordinates and colours may differ.
    if (end - begin != other.runs.size()) return false;
    for (size_t i = 0; i < other.runs.size(); ++i)
        if (runs[begin + i].texture != other.runs[i].texture || runs[begin + i].count != other.runs[i].count)
            return false;
    return true;
}

void UiMeshBatch::Emit(TextureId texture, const UiVertex* vertices, size_t count) {
    if (capture_) {
        capture_->Append(texture, vertices, count);
        return;
    }
    std::vector<UiVertex>& v = VerticesFor(texture);
    v.insert(v.end(), vertices, vertices + count);
}

void UiMeshBatch::EmitAgain(const UiCapture& from, size_t begin, size_t end) {
    // Triangles gathered earlier must go out first to stay beneath these.
    Flush();
    for (size_t i = begin; i < end;) {
        const UiRun& run = from.runs[i];
        size_t count = run.count;
        // Runs of one texture that lie one after the other in the list go out as one piece.
        for (++i; i < end && from.runs[i].texture == run.texture && from.runs[i].first == run.first + count; ++i)
            count += from.runs[i].count;
        if (count == 0) continue;
        if (draw_) draw_->DrawTriangles(run.texture, from.vertices.data() + run.first, count);
        CountSent(run.texture, count);
    }
}

void UiMeshBatch::CountSent(TextureId texture, size_t count) {
    // Counts changes of texture, not calls to the renderer: two sends in a row with one texture
    // add a single draw.
    if (!sentAny_ || texture != sentTexture_) ++drawCalls_;
    sentAny_ = true;
    sentTexture_ = texture;
    triangles_ += static_cast<int>(count / 3);
}

void UiMeshBatch::Flush() {
    if (vertices_.empty()) return;
    if (draw_) draw_->DrawTriangles(texture_, vertices_.data(), vertices_.size());
    CountSent(texture_, vertices_.size());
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
    // Corners run from the minimum around the rectangle, and the texture corners below must keep
    // the same order to match them.
    glm::vec2 p[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    glm::vec2 t[4] = {uv.min, {uv.max.x, uv.min.y}, uv.max, {uv.min.x, uv.max.y}};
    Polygon(texture, p, t, 4, color);
}

void UiDrawContext::Polygon(TextureId texture, const glm::vec2* points, const glm::vec2* uvs, size_t count,
                            Color color) {
    if (count < 3) return;
    Color c = Mul(color, tint);
    // A fully transparent shape emits nothing, so it does not break up a run of one texture
    // either.
    if (c.a <= 0) return;
    // Quads, the common case, need no allocation.
    constexpr size_t kInline = 6;
    UiVertex inlineVertices[kInline];
    std::vector<UiVertex> more;
    // A fan of `count` points has count - 2 triangles: a quad needs 6 vertices and fits inline, a
    // pentagon needs 9 and uses the vector.
    const size_t n = (count - 2) * 3;
    UiVertex* v = inlineVertices;
    if (n > kInline) {
        more.resize(n);
        v = more.data();
    }
    const UiVertex first = Vertex(toScreen, points[0], uvs[0], c);
    // For a quad this gives the triangles 0-1-2 and 0-2-3.
    for (size_t i = 1; i + 1 < count; ++i) {
        UiVertex* t = v + (i - 1) * 3;
        t[0] = first;
        t[1] = Vertex(toScreen, points[i], uvs[i], c);
        t[2] = Vertex(toScreen, points[i + 1], uvs[i + 1], c);
    }
    batch.Emit(texture, v, n);
}

}  // namespace platform
