#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class GameObject;
class Mesh;
class Renderer;

/// The light of a picture, as the scene's renderer lights a frame: one directional light and an ambient term.
struct PictureLight {
    glm::vec3 direction{0.3f, -0.8f, 0.5f};  ///< the way the light travels
    glm::vec3 color{1};
    glm::vec3 ambient{0.45f, 0.45f, 0.5f};
};

/// An offscreen render target in memory: flat-shaded, lit triangles drawn into an RGBA picture with a
/// depth buffer, seen by an orthographic camera that frames whatever was drawn. Needs no GPU, so
/// pictures made from models (shop pictures, icons) come out the same with a display, offscreen and
/// headless. Edges are smoothed by drawing at twice the size.
class MeshPicture {
public:
    /// `width` × `height` pixels, each side clamped to 1..1024.
    MeshPicture(int width, int height);

    /// The camera looks along `forward` (world) with `up` as up; `margin` is the empty border, in pixels.
    void SetView(const glm::vec3& forward, const glm::vec3& up = kUp, float margin = 8);
    PictureLight light;

    /// Adds the triangles of `mesh` under `model`, sub-mesh i in colour i (the last one for the rest),
    /// with `emission` added after lighting.
    void AddMesh(const Mesh& mesh, const glm::mat4& model, const std::vector<Color>& colors,
                 const std::vector<Color>& emission = {});
    /// Adds every mesh renderer of `root` and its children (inactive ones too) that `include` accepts,
    /// coloured as their materials and property blocks say.
    void AddObject(const GameObject& root, const std::function<bool(const Renderer&)>& include = {});
    /// Whether anything was added.
    bool empty() const { return triangles_.empty(); }

    /// Draws what was added, framed to fill the picture: RGBA8, not premultiplied, rows from the top;
    /// transparent where nothing was drawn.
    std::vector<uint8_t> Render() const;
    /// The same picture as one flat colour, keeping its shape and its soft edges.
    static std::vector<uint8_t> Silhouette(const std::vector<uint8_t>& rgba, const Color& color);
    /// Puts an outline of `color`, `radius` pixels wide, around the opaque shape of `rgba`.
    static void Outline(std::vector<uint8_t>& rgba, int width, int height, const Color& color, int radius);

    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Triangle {
        glm::vec3 v[3];  // world space
        glm::vec3 color;
    };
    int width_;
    int height_;
    glm::quat view_{1, 0, 0, 0};
    float margin_ = 8;
    std::vector<Triangle> triangles_;
};

}  // namespace platform
