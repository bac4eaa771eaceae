#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"

namespace platform {

/// An axis-aligned box.
struct Bounds {
    glm::vec3 min{0};
    glm::vec3 max{0};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
};

/// Triangle geometry in the object's own space, split into sub-meshes (one material each).
/// Flat shading comes from the renderer, so vertices may be shared between faces.
/// Meshes for rigid skinning give every vertex the index of the one bone it follows.
class Mesh : public Asset {
public:
    std::vector<glm::vec3> positions;
    /// Optional, one per vertex.
    std::vector<glm::vec2> uvs;
    /// Optional, one per vertex: the bone a vertex follows rigidly (skinned renderers only).
    std::vector<uint16_t> boneIndices;
    /// Optional, one per bone: from mesh space to the bone's space at bind time. A missing entry
    /// means the vertices of that bone are written in the bone's own space.
    std::vector<glm::mat4> bindPoses;
    /// Triangle lists, three indices each, clockwise seen from the front: in this left-handed
    /// world the outward normal is cross(b - a, c - a).
    std::vector<std::vector<uint32_t>> subMeshes;

    size_t vertexCount() const { return positions.size(); }
    int subMeshCount() const { return static_cast<int>(subMeshes.size()); }
    size_t triangleCount() const;

    /// Call after editing the arrays: the renderer uploads again and the bounds are recomputed.
    void MarkChanged();
    /// Bumps on every MarkChanged.
    uint64_t version() const { return version_; }
    const Bounds& bounds() const;
    /// Per bone index (up to the highest one used): the box of the vertices that follow that bone,
    /// in mesh space; `used` is false for a bone no vertex follows. Empty without bone indices.
    struct BoneBox {
        Bounds box;
        bool used = false;
    };
    const std::vector<BoneBox>& boneBoxes() const;

    /// Empty when the mesh is sound, otherwise what is wrong (an index out of range, a ragged list).
    std::string Validate() const;

private:
    uint64_t version_ = 1;
    mutable Bounds bounds_;
    mutable uint64_t boundsVersion_ = 0;
    mutable std::vector<BoneBox> boneBoxes_;
    mutable uint64_t boneBoxesVersion_ = 0;
};

/// One piece of a combined mesh.
struct MeshPart {
    const Mesh* mesh = nullptr;
    glm::mat4 transform{1};
    /// The sub-mesh of the result the piece's triangles go to (all of its sub-meshes merge there).
    int subMesh = 0;
    /// The bone every vertex of the piece follows; -1 keeps the piece's own bone indices.
    int bone = -1;
};

/// Generated shapes, centred on the origin, with Unity-like default sizes.
namespace Meshes {
/// A box of `size`; each face its own four vertices.
std::unique_ptr<Mesh> Box(glm::vec3 size = glm::vec3(1));
/// A UV sphere of `radius` with `segments` around and `rings` from pole to pole.
std::unique_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 12, int rings = 8);
/// A capsule along y: total `height` including both caps.
std::unique_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 12, int capRings = 3);
/// A capped cylinder along y of total `height`.
std::unique_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int segments = 12);
/// A cone along y, base at -height/2, tip at +height/2.
std::unique_ptr<Mesh> Cone(float radius = 0.5f, float height = 1, int segments = 12);
/// A quad in the xy plane facing -z (seen by a camera looking along +z).
std::unique_ptr<Mesh> Quad(glm::vec2 size = glm::vec2(1));
/// A plane in the xz plane facing +y.
std::unique_ptr<Mesh> Plane(glm::vec2 size = glm::vec2(10));
/// The parts in one mesh; sub-meshes as the parts say.
std::unique_ptr<Mesh> Combine(const std::vector<MeshPart>& parts);
}  // namespace Meshes

/// Adds the generated meshes under their names ("Cube", "Sphere", "Capsule", "Cylinder", "Cone",
/// "Quad", "Plane") to the asset registry.
void RegisterBuiltinMeshes();

}  // namespace platform
