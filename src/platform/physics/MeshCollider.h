#pragma once
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/physics/Collider.h"

namespace platform {

/// Geometry for a mesh collider, in the mesh's own space.
struct MeshShapeData {
    std::vector<glm::vec3> vertices;
    /// Triangles, three indices each; may be empty for a convex collider (the hull of the vertices).
    std::vector<uint32_t> indices;
};

/// Reads a mesh asset's geometry for colliders. Returns false when the asset is not a mesh it knows.
/// The render module installs the one for its meshes; physics knows no mesh type of its own.
using MeshShapeSource = std::function<bool(const Asset& mesh, MeshShapeData& out)>;

/// A collider made from a mesh asset (or from explicit points). Convex: the convex hull of the
/// vertices, mirrored with a mirrored transform; it may move with a dynamic body. Not convex: the
/// triangles themselves, for static or kinematic geometry only (on a dynamic body the hull is used).
class MeshCollider : public Collider {
public:
    const Ref<Asset>& sharedMesh() const { return sharedMesh_; }
    /// Reads the mesh's geometry again, so a mesh edited in place can be re-applied.
    void SetSharedMesh(Ref<Asset> mesh);
    bool convex() const { return convex_; }
    void SetConvex(bool convex);
    /// Hull points in object space; when not empty they are used instead of the mesh.
    const std::vector<glm::vec3>& points() const { return points_; }
    void SetPoints(std::vector<glm::vec3> points);

    ColliderShape shape() const override;
    static void RegisterFields(Fields<MeshCollider>& f);

    /// Installs the reader of mesh assets (process-wide). An empty function removes it.
    static void SetShapeSource(MeshShapeSource source);
    static bool hasShapeSource();

private:
    const MeshShapeData* Geometry() const;
    // Triangles that name missing vertices would read out of bounds: such a list is dropped whole.
    bool IndicesValid() const;

    Ref<Asset> sharedMesh_;
    bool convex_ = true;
    std::vector<glm::vec3> points_;
    // The geometry read for the current mesh or points, kept until either changes.
    mutable MeshShapeData data_;
    mutable bool dataValid_ = false;
    mutable ObjectId dataFor_;
};

}  // namespace platform
