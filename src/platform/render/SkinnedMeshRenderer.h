#pragma once
#include <vector>

#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace platform {

/// Draws a mesh whose vertices each follow one bone rigidly: a character whose body parts are
/// separate objects (animated, or falling as a ragdoll) draws as one renderer that follows them.
/// Vertex i is placed by bones[boneIndices[i]] × bindPoses[boneIndices[i]]; a mesh without bone
/// indices follows `rootBone` (or this object) as a whole. The vertex shader places the vertices:
/// a frame costs the CPU the bone matrices only, and nothing when no bone's vertices are in view.
class SkinnedMeshRenderer : public Renderer {
public:
    Ref<Mesh> mesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;

    static void RegisterFields(Fields<SkinnedMeshRenderer>& f);
    Mesh* sharedMesh() const { return mesh.get(); }
    void SetSharedMesh(Mesh* m) { mesh = Ref<Mesh>(m); }

    void Submit(RenderQueue& queue) const override;

private:
    /// The bone matrices of `m`, worked out again only after a bone, the root or the mesh changed:
    /// the shadow pass and the scene pass of a frame share them, and a body at rest keeps them.
    const std::vector<glm::mat4>& Matrices(const Mesh& m) const;
    /// What the matrices were worked out from: each bone (and last the root) by id and version.
    void PoseKeys(const Mesh& m, std::vector<uint64_t>& out) const;
    void BoneMatrices(const Mesh& m, std::vector<glm::mat4>& out) const;

    mutable std::vector<glm::mat4> matrices_;
    /// Around each used bone's vertices: centre and radius, placed with the matrices.
    mutable std::vector<glm::vec4> spheres_;
    mutable std::vector<uint64_t> poseKeys_, scratchKeys_;
};

}  // namespace platform
