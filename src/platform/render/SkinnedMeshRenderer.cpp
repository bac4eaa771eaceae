#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderQueue.h"

namespace platform {

void SkinnedMeshRenderer::RegisterFields(Fields<SkinnedMeshRenderer>& f) {
    f.Inherit<Renderer>(TypeRegistry::Get().FieldsOf<Renderer>());
    f.Add("mesh", &SkinnedMeshRenderer::mesh);
    f.Add("bones", &SkinnedMeshRenderer::bones);
    f.Add("rootBone", &SkinnedMeshRenderer::rootBone);
}

void SkinnedMeshRenderer::BoneMatrices(const Mesh& m, std::vector<glm::mat4>& out) const {
    const Transform* root = rootBone.get();
    const glm::mat4& fallback = (root ? *root : transform()).localToWorldMatrix();
    if (m.boneIndices.empty() || bones.empty()) {
        out.assign(1, fallback);
        return;
    }
    out.resize(bones.size());
    for (size_t b = 0; b < bones.size(); ++b) {
        // A bone destroyed with a dropped limb leaves its vertices with the root.
        const Transform* t = bones[b].get();
        glm::mat4 world = t ? t->localToWorldMatrix() : fallback;
        out[b] = b < m.bindPoses.size() ? world * m.bindPoses[b] : world;
    }
}

void SkinnedMeshRenderer::Submit(RenderQueue& queue) const {
    const Mesh* m = mesh.get();
    if (!m) return;
    thread_local std::vector<glm::mat4> matrices;
    BoneMatrices(*m, matrices);
    for (int s = 0; s < m->subMeshCount(); ++s) queue.AddSkinned(*m, s, MaterialFor(s), propertyBlock(), matrices);
}

}  // namespace platform
