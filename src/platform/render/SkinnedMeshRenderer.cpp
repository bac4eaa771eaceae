/*
 * Turns bone transforms into one matrix per bone and queues a mesh's sub-meshes with them. Submit
 * asks Matrices, which rebuilds the matrices and the culling spheres together when the key from
 * PoseKeys has changed. What can be seen is then drawn from a shared bone palette, or through
 * AddSkinnedOnCpu when the bones disagree on mirroring; a mesh without skinning skips all this and
 * uses one matrix. The caches are mutable and unlocked, so one renderer must not be submitted from
 * two threads at once.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <algorithm>

#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderQueue.h"

namespace platform {
namespace {

/// The sphere around each used bone's vertices in the world: each bone's box in mesh space is
/// placed by its matrix.
void BoneSpheres(const Mesh& m, const std::vector<glm::mat4>& palette, std::vector<glm::vec4>& out) {
    out.clear();
    const auto& boxes = m.boneBoxes();
    for (size_t b = 0; b < boxes.size(); ++b) {
        if (!boxes[b].used) continue;
        // `palette` must not be empty, since its first matrix stands in for missing ones.
        const glm::mat4& model = b < palette.size() ? palette[b] : palette.front();
        const glm::vec3 centre = glm::vec3(model * glm::vec4(boxes[b].box.center(), 1));
        // The longest column is the largest stretch along an axis. Extents (3, 4, 0) have length
        // 5, so columns of length 1, 2 and 1 give a radius of 10.
        const float scale = std::max(
            {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
        out.emplace_back(centre, glm::length(boxes[b].box.extents()) * scale);
    }
}

/// Whether any bone's vertices can be seen.
bool AnyBoneInView(const std::vector<glm::vec4>& spheres, const RenderQueue& queue) {
    for (const glm::vec4& s : spheres)
        if (queue.InView(glm::vec3(s), s.w)) return true;
    return false;
}

/// 1 when no bone mirrors, -1 when every bone does, 0 when they disagree.
int MirrorSign(const std::vector<glm::mat4>& palette) {
    int negative = 0;
    // A negative determinant means the matrix flips handedness. One negative out of three matrices
    // ends in 0, three out of three in -1.
    for (const glm::mat4& m : palette) negative += glm::determinant(glm::mat3(m)) < 0;
    if (negative == 0) return 1;
    return negative == int(palette.size()) ? -1 : 0;
}

}  // namespace

void SkinnedMeshRenderer::RegisterFields(Fields<SkinnedMeshRenderer>& f) {
    f.Inherit<Renderer>(TypeRegistry::Get().FieldsOf<Renderer>());
    f.Add("mesh", &SkinnedMeshRenderer::mesh);
    f.Add("bones", &SkinnedMeshRenderer::bones);
    f.Add("rootBone", &SkinnedMeshRenderer::rootBone);
}

void SkinnedMeshRenderer::BoneMatrices(const Mesh& m, std::vector<glm::mat4>& out) const {
    const Transform* root = rootBone.get();
    // A null or destroyed root falls back to this object's own transform.
    const glm::mat4& fallback = (root ? *root : transform()).localToWorldMatrix();
    out.resize(bones.size());
    for (size_t b = 0; b < bones.size(); ++b) {
        // A bone destroyed with a dropped limb leaves its vertices with the root.
        const Transform* t = bones[b].get();
        const glm::mat4& world = t ? t->localToWorldMatrix() : fallback;
        // The bind pose is applied first, then the bone's world matrix; a bone without a bind pose
        // uses its world matrix alone.
        out[b] = b < m.bindPoses.size() ? world * m.bindPoses[b] : world;
    }
    // Vertices of bones past the list follow the first one.
    if (m.boneBoxes().size() > out.size()) out.resize(m.boneBoxes().size(), out.front());
}

// The key holds the mesh, the bones in order, then the root, each as id and version: two bones
// give 2 + 4 + 2 = 8 entries. The ids catch a bone replaced by another that happens to have the
// same version.
void SkinnedMeshRenderer::PoseKeys(const Mesh& m, std::vector<uint64_t>& out) const {
    out.clear();
    out.push_back(mesh.id().key());
    out.push_back(m.version());
    for (const Ref<Transform>& bone : bones) {
        const Transform* t = bone.get();
        out.push_back(bone.id().key());
        out.push_back(t ? t->version() : 0);
    }
    // The version comes from whichever transform acts as root, so with no root bone, moving this
    // object still refreshes the pose.
    const Transform& root = rootBone ? *rootBone : transform();
    out.push_back(rootBone.id().key());
    out.push_back(root.version());
}

const std::vector<glm::mat4>& SkinnedMeshRenderer::Matrices(const Mesh& m) const {
    PoseKeys(m, scratchKeys_);
    if (scratchKeys_ == poseKeys_ && !matrices_.empty()) return matrices_;
    // Swapping keeps both buffers' storage for reuse in later frames.
    std::swap(poseKeys_, scratchKeys_);
    BoneMatrices(m, matrices_);
    BoneSpheres(m, matrices_, spheres_);
    return matrices_;
}

void SkinnedMeshRenderer::Submit(RenderQueue& queue) const {
    const Mesh* m = mesh.get();
    if (!m) return;
    if (m->boneIndices.empty() || bones.empty()) {
        const Transform* root = rootBone.get();
        const glm::mat4& model = (root ? *root : transform()).localToWorldMatrix();
        for (int s = 0; s < m->subMeshCount(); ++s) queue.AddMesh(*m, s, MaterialFor(s), propertyBlock(), model);
        return;
    }
    // Must run before the view test, because it also brings `spheres_` up to date.
    const std::vector<glm::mat4>& matrices = Matrices(*m);
    if (!AnyBoneInView(spheres_, queue)) {
        queue.CountCulled();
        return;
    }
    // AddSkinned takes a single mirror flag for the whole draw, so mixed signs need the other
    // path.
    const int sign = MirrorSign(matrices);
    if (sign == 0) {
        for (int s = 0; s < m->subMeshCount(); ++s)
            queue.AddSkinnedOnCpu(*m, s, MaterialFor(s), propertyBlock(), matrices);
        return;
    }
    // Added once, after culling, and shared by all sub-meshes.
    const uint32_t palette = queue.AddBones(matrices);
    for (int s = 0; s < m->subMeshCount(); ++s)
        queue.AddSkinned(*m, s, MaterialFor(s), propertyBlock(), palette, sign < 0);
}

}  // namespace platform
