/*
 * Rasterises triangles on the CPU into an RGBA picture. AddMesh and AddObject turn geometry into
 * world-space triangles that are already lit; Render later rotates them into view space, scales
 * their common box to the picture, fills a larger canvas by depth and averages it down. The light
 * and the view direction are read while triangles are added, so both must be set before the first
 * add: a later SetView changes the framing but not the stored colours. Silhouette and Outline work
 * on finished pixel buffers and use none of this state.
 */
#include "platform/render/MeshPicture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace platform {
namespace {

constexpr int kSupersample = 2;

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Twice the signed area of a, b, p: the sign tells on which side of the line ab the point lies,
// and zero means on it.
float Edge(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// A large picture in which each triangle is filled with a depth test.
struct Canvas {
    int w, h;
    std::vector<glm::vec4> color;
    std::vector<float> depth;
    Canvas(int w_, int h_)
        : w(w_),
          h(h_),
          color(size_t(w_) * h_, glm::vec4(0)),
          depth(size_t(w_) * h_, std::numeric_limits<float>::max()) {}

    void Fill(const glm::vec3 p[3], const glm::vec3& rgb) {
        const glm::vec2 a(p[0]), b(p[1]), c(p[2]);
        const float area = Edge(a, b, c);
        if (std::fabs(area) < 1e-8f) return;
        const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(w - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(h - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const glm::vec2 s(x + 0.5f, y + 0.5f);
                // Barycentric weights: dividing by the signed area makes them positive inside for
                // either winding. With a (0,0), b (4,0), c (0,4) the area is 16, and pixel (0,0),
                // sampled at (0.5,0.5), gets 0.75, 0.125 and 0.125.
                const float w0 = Edge(b, c, s) / area, w1 = Edge(c, a, s) / area, w2 = Edge(a, b, s) / area;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const float z = w0 * p[0].z + w1 * p[1].z + w2 * p[2].z;
                const size_t i = size_t(y) * w + x;
                // Smaller z is nearer; at equal depth the triangle drawn first stays.
                if (z >= depth[i]) continue;
                depth[i] = z;
                color[i] = glm::vec4(rgb, 1);
            }
    }
};

}  // namespace

MeshPicture::MeshPicture(int width, int height)
    : width_(std::clamp(width, 1, 1024)), height_(std::clamp(height, 1, 1024)) {}

void MeshPicture::SetView(const glm::vec3& forward, const glm::vec3& up, float margin) {
    view_ = LookRotation(forward, up);
    margin_ = std::max(0.0f, margin);
}

void MeshPicture::AddMesh(const Mesh& mesh, const glm::mat4& model, const std::vector<Color>& colors,
                          const std::vector<Color>& emission) {
    const glm::vec3 toLight = -glm::normalize(light.direction);
    const glm::vec3 towardsCamera = -(view_ * kForward);
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        // Past the end of the list the last colour repeats: with two colours, sub-mesh 3 takes
        // entry 1.
        const Color base = colors.empty() ? Color::white() : colors[std::min<size_t>(s, colors.size() - 1)];
        const Color glow = emission.empty() ? Color::black() : emission[std::min<size_t>(s, emission.size() - 1)];
        const auto& indices = mesh.subMeshes[size_t(s)];
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            Triangle t;
            for (int k = 0; k < 3; ++k) {
                const uint32_t index = indices[i + size_t(k)];
                // An index out of range ends the whole call; triangles added before it stay.
                if (index >= mesh.positions.size()) return;
                t.v[k] = glm::vec3(model * glm::vec4(mesh.positions[index], 1));
            }
            glm::vec3 n = glm::cross(t.v[1] - t.v[0], t.v[2] - t.v[0]);
            // A triangle without area has no normal, and normalising a zero vector would give NaN.
            if (glm::dot(n, n) < 1e-20f) continue;
            n = glm::normalize(n);
            // Lit from the side the camera sees, whatever the winding after a mirroring transform.
            if (glm::dot(n, towardsCamera) < 0) n = -n;
            const float diffuse = std::max(glm::dot(n, toLight), 0.0f);
            t.color = glm::vec3(base.r, base.g, base.b) * (light.ambient + light.color * diffuse) +
                      glm::vec3(glow.r, glow.g, glow.b);
            triangles_.push_back(t);
        }
    }
}

void MeshPicture::AddObject(const GameObject& root, const std::function<bool(const Renderer&)>& include) {
    for (const MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
        if (include && !include(*r)) continue;
        const MeshFilter* filter = r->gameObject().GetComponent<MeshFilter>();
        const Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
        if (!mesh) continue;
        std::vector<Color> colors, emission;
        for (int s = 0; s < std::max(1, mesh->subMeshCount()); ++s) {
            const ResolvedProperties p = Resolve(r->MaterialFor(s), r->propertyBlock());
            colors.push_back(p.baseColor);
            emission.push_back(p.emission);
        }
        AddMesh(*mesh, r->transform().localToWorldMatrix(), colors, emission);
    }
}

std::vector<uint8_t> MeshPicture::Render() const {
    std::vector<uint8_t> out(size_t(width_) * height_ * 4, 0);
    if (triangles_.empty()) return out;
    // view_ turns view axes into world axes, so its inverse brings world points into the view,
    // where z grows away from the camera.
    const glm::quat toView = glm::inverse(view_);
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Triangle& t : triangles_)
        for (const glm::vec3& v : t.v) {
            const glm::vec3 p = toView * v;
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    const int W = width_ * kSupersample, H = height_ * kSupersample;
    // The larger extent of the shape is fitted to the shorter side of the picture, with the margin
    // on both ends. For 128 × 64 pixels and margin 8, room is (64 - 16) * 2 = 96 canvas pixels; a
    // shape 2 units across then gets scale 48.
    const float room = std::max(1.0f, std::min(width_, height_) - 2 * margin_) * kSupersample;
    const float extent = std::max({hi.x - lo.x, hi.y - lo.y, 1e-6f});
    const float scale = room / extent;
    const glm::vec2 centre((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
    Canvas canvas(W, H);
    for (const Triangle& t : triangles_) {
        glm::vec3 p[3];
        for (int k = 0; k < 3; ++k) {
            const glm::vec3 v = toView * t.v[k];
            // Rows run from the top, so view y goes down the picture.
            p[k] = glm::vec3(W * 0.5f + (v.x - centre.x) * scale, H * 0.5f - (v.y - centre.y) * scale, v.z);
        }
        canvas.Fill(p, t.color);
    }
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            glm::vec4 sum(0);
            for (int sy = 0; sy < kSupersample; ++sy)
                for (int sx = 0; sx < kSupersample; ++sx) {
                    const glm::vec4 c = canvas.color[size_t(y * kSupersample + sy) * W + x * kSupersample + sx];
                    // Colour is weighted by alpha so that empty samples do not darken the edges.
                    // One red sample of four gives sum (1,0,0,1), hence alpha 0.25 and, after
                    // dividing by sum.a, full red: 255, 0, 0, 64.
                    sum += glm::vec4(glm::vec3(c) * c.a, c.a);
                }
            const float n = float(kSupersample * kSupersample);
            const float alpha = sum.a / n;
            const glm::vec3 rgb = alpha > 0 ? glm::vec3(sum) / sum.a : glm::vec3(0);
            uint8_t* px = &out[(size_t(y) * width_ + x) * 4];
            px[0] = ToByte(rgb.r);
            px[1] = ToByte(rgb.g);
            px[2] = ToByte(rgb.b);
            px[3] = ToByte(alpha);
        }
    return out;
}

std::vector<uint8_t> MeshPicture::Silhouette(const std::vector<uint8_t>& rgba, const Color& color) {
    std::vector<uint8_t> out(rgba.size());
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        out[i] = ToByte(color.r);
        out[i + 1] = ToByte(color.g);
        out[i + 2] = ToByte(color.b);
        // The source alpha is scaled by the colour's own, so soft edges stay in proportion.
        out[i + 3] = static_cast<uint8_t>(std::lround(rgba[i + 3] * std::clamp(color.a, 0.0f, 1.0f)));
    }
    return out;
}

void MeshPicture::Outline(std::vector<uint8_t>& rgba, int width, int height, const Color& color, int radius) {
    if (radius <= 0 || width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) return;
    // Distance of every pixel to the shape by two chamfer passes: linear in the picture's size.
    constexpr float kDiagonal = 1.41421356f;
    // Longer than any path inside the picture, so a real distance replaces it.
    const float far = float(width + height);
    std::vector<float> d(size_t(width) * height);
    for (size_t i = 0; i < d.size(); ++i) d[i] = rgba[i * 4 + 3] >= 128 ? 0 : far;
    auto at = [&](int x, int y) -> float& { return d[size_t(y) * width + x]; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float& v = at(x, y);
            if (x > 0) v = std::min(v, at(x - 1, y) + 1);
            if (y > 0) {
                v = std::min(v, at(x, y - 1) + 1);
                if (x > 0) v = std::min(v, at(x - 1, y - 1) + kDiagonal);
                if (x + 1 < width) v = std::min(v, at(x + 1, y - 1) + kDiagonal);
            }
        }
    // The first pass carried distances from the left and from above; this one covers the other
    // directions. In a one-row picture whose only opaque pixel is x = 2, x = 3 got 1 from the
    // first pass, but x = 1 and x = 0 get 1 and 2 only here.
    for (int y = height - 1; y >= 0; --y)
        for (int x = width - 1; x >= 0; --x) {
            float& v = at(x, y);
            if (x + 1 < width) v = std::min(v, at(x + 1, y) + 1);
            if (y + 1 < height) {
                v = std::min(v, at(x, y + 1) + 1);
                if (x + 1 < width) v = std::min(v, at(x + 1, y + 1) + kDiagonal);
                if (x > 0) v = std::min(v, at(x - 1, y + 1) + kDiagonal);
            }
        }
    const float c[3] = {color.r, color.g, color.b};
    for (size_t i = 0; i < d.size(); ++i) {
        uint8_t* px = &rgba[i * 4];
        // With radius 2 the outline is full at distance 1, half at distance 2 and gone at 3,
        // before the colour's alpha is applied.
        const float top = px[3] / 255.0f;
        // A soft rim one pixel wide at the outline's outer edge.
        const float under = std::clamp(radius + 0.5f - d[i], 0.0f, 1.0f) * std::clamp(color.a, 0.0f, 1.0f);
        // The outline is composited beneath the picture, so a fully opaque pixel keeps its colour
        // and a soft edge blends into the outline.
        const float alpha = top + under * (1 - top);
        if (alpha <= 0) continue;
        // Dividing by alpha returns to non-premultiplied colour; the check above keeps it from
        // dividing by zero.
        for (int k = 0; k < 3; ++k) px[k] = ToByte((px[k] / 255.0f * top + c[k] * under * (1 - top)) / alpha);
        px[3] = ToByte(alpha);
    }
}

}  // namespace platform
