/*
 * Hands the mesh of the object's filter to the render queue, one entry per sub-mesh, after placing
 * its bounds in the world.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderQueue.h"

namespace platform {

void MeshRenderer::RegisterFields(Fields<MeshRenderer>& f) {
    f.Inherit<Renderer>(TypeRegistry::Get().FieldsOf<Renderer>());
}

void MeshRenderer::Submit(RenderQueue& queue) const {
    if (!filter_) filter_ = Ref<MeshFilter>(gameObject().GetComponent<MeshFilter>());
    const MeshFilter* filter = filter_.get();
    const Mesh* mesh = filter ? filter->mesh.get() : nullptr;
    if (!mesh) return;
    const Transform& t = transform();
    const glm::mat4& model = t.localToWorldMatrix();
    const uint64_t meshKey = filter->mesh.id().key();
    // The mesh's key is compared as well as its version, since two meshes can share a version
    // number: each starts at 1.
    if (boundsTransformVersion_ != t.version() || boundsMesh_ != meshKey || boundsMeshVersion_ != mesh->version()) {
        bounds_ = PlaceBounds(mesh->bounds(), model);
        boundsTransformVersion_ = t.version();
        boundsMesh_ = meshKey;
        boundsMeshVersion_ = mesh->version();
    }
    // One placement, worked out from the whole mesh's bounds, serves every sub-mesh.
    const RenderQueue::Placement placement = queue.Place(bounds_, model);
    for (int s = 0; s < mesh->subMeshCount(); ++s)
        queue.AddMesh(*mesh, s, MaterialFor(s), propertyBlock(), model, placement);
}

}  // namespace platform
