/*
 * Supplies collision geometry from explicit points or, when there are none, from a mesh asset read
 * through a process-wide source function. Geometry() fills a cache on demand, and shape() hands
 * out a pointer into that cache, so the pointer must not outlive the collider. Replacing the mesh
 * or points drops the cache before ShapeChanged, so a shape read from then on has the new data.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/TypeRegistry.h"

namespace platform {
namespace {
// A function-local static is built on first use, so a source can be installed even during static
// initialization.
MeshShapeSource& Source() {
    static MeshShapeSource source;
    return source;
}
}  // namespace

void MeshCollider::SetShapeSource(MeshShapeSource source) { Source() = std::move(source); }
bool MeshCollider::hasShapeSource() { return static_cast<bool>(Source()); }

void MeshCollider::SetSharedMesh(Ref<Asset> mesh) {
    sharedMesh_ = mesh;
    dataValid_ = false;
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    convex_ = convex;
    ShapeChanged();
}

void MeshCollider::SetPoints(std::vector<glm::vec3> points) {
    points_ = std::move(points);
    dataValid_ = false;
    ShapeChanged();
}

bool MeshCollider::IndicesValid() const {
    // Seven indices would leave a partial triangle, and with 3 vertices the triangle {0, 1, 3}
    // names one that does not exist.
    if (data_.indices.size() % 3 != 0) return false;
    for (uint32_t i : data_.indices)
        if (i >= data_.vertices.size()) return false;
    return true;
}

const MeshShapeData* MeshCollider::Geometry() const {
    // Content loads the fields straight into the members, so the cache is also checked by identity.
    if (dataValid_ && dataFor_ == sharedMesh_.id() && (points_.empty() || data_.vertices == points_))
        return data_.vertices.empty() ? nullptr : &data_;
    data_ = {};
    // Set before reading, so an empty result is cached too and a failed read is not repeated on
    // each shape() call.
    dataValid_ = true;
    dataFor_ = sharedMesh_.id();
    if (!points_.empty()) {
        data_.vertices = points_;
    } else if (Asset* mesh = sharedMesh_.get(); mesh && Source()) {
        // A source may have written part of its output before it returned false.
        if (!Source()(*mesh, data_)) data_ = {};
    }
    // The vertices stay, which is enough for a convex hull.
    if (!IndicesValid()) data_.indices.clear();
    return data_.vertices.empty() ? nullptr : &data_;
}

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    s.mesh = Geometry();
    s.convex = convex_;
    return s;
}

void MeshCollider::RegisterFields(Fields<MeshCollider>& f) {
    f.Inherit<Collider>(TypeRegistry::Get().FieldsOf<Collider>());
    f.Add("sharedMesh", &MeshCollider::sharedMesh_);
    f.Add("convex", &MeshCollider::convex_);
    f.Add("points", &MeshCollider::points_);
}

}  // namespace platform
