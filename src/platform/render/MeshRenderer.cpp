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
    const glm::mat4& model = transform().localToWorldMatrix();
    const RenderQueue::Placement placement = queue.Place(*mesh, model);
    for (int s = 0; s < mesh->subMeshCount(); ++s)
        queue.AddMesh(*mesh, s, MaterialFor(s), propertyBlock(), model, placement);
}

}  // namespace platform
