#include "platform/render/RenderQueue.h"

#include <algorithm>
#include <cmath>

namespace platform {

InstanceData MakeInstance(const Material* material, const MaterialPropertyBlock* block, const glm::mat4& model) {
    ResolvedProperties p = Resolve(material, block);
    InstanceData d;
    d.model = model;
    d.color = p.baseColor.vec();
    d.emission = glm::vec4(p.emission.r, p.emission.g, p.emission.b, p.greyout);
    d.fresnel = glm::vec4(p.fresnelColor.r, p.fresnelColor.g, p.fresnelColor.b, p.fresnelStrength);
    return d;
}

void ExtractFrustum(ViewInfo& v) {
    const glm::mat4& m = v.viewProjection;
    auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 planes[6] = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                                 row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (int i = 0; i < 6; ++i) v.frustum[i] = planes[i] / std::max(glm::length(glm::vec3(planes[i])), 1e-6f);
}

void RenderQueue::Begin(const ViewInfo& view, bool castersOnly) {
    view_ = view;
    castersOnly_ = castersOnly;
    receiveShadows_ = true;
    meshes_.clear();
    worlds_.clear();
    order_.clear();
    meshIndex_.clear();
    culled_ = 0;
}

bool RenderQueue::Visible(const Bounds& local, const glm::mat4& model) const {
    glm::vec3 centre = glm::vec3(model * glm::vec4(local.center(), 1));
    glm::vec3 e = local.extents();
    float scale = std::max(
        {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
    float radius = glm::length(e) * scale;
    for (const glm::vec4& plane : view_.frustum)
        if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return false;
    return true;
}

void RenderQueue::AddMesh(const Mesh& mesh, int subMesh, const Material* material, const MaterialPropertyBlock* block,
                          const glm::mat4& model) {
    if (subMesh < 0 || subMesh >= mesh.subMeshCount() || mesh.subMeshes[subMesh].empty()) return;
    if (!Visible(mesh.bounds(), model)) {
        ++culled_;
        return;
    }
    const Shader& shader = ShaderOf(material);
    Key key{&mesh, subMesh, int(shader.program), int(shader.blend), glm::determinant(glm::mat3(model)) < 0};
    auto [it, added] = meshIndex_.try_emplace(key, meshes_.size());
    if (added) {
        MeshBatch b;
        b.mesh = &mesh;
        b.subMesh = subMesh;
        b.program = shader.program;
        b.blend = shader.blend;
        b.mirrored = key.mirrored;
        b.depth = glm::dot(glm::vec3(model[3]) - view_.position, view_.forward);
        meshes_.push_back(std::move(b));
    }
    InstanceData data = MakeInstance(material, block, model);
    data.shade.x = receiveShadows_ ? 1.0f : 0.0f;
    meshes_[it->second].instances.push_back(data);
}

void RenderQueue::AddSkinned(const Mesh& mesh, int subMesh, const Material* material,
                             const MaterialPropertyBlock* block, const std::vector<glm::mat4>& boneMatrices) {
    if (subMesh < 0 || subMesh >= mesh.subMeshCount() || boneMatrices.empty()) return;
    WorldBatch& batch = WorldBatchFor(material, BatchTexture::White);
    InstanceData data = MakeInstance(material, block, glm::mat4(1));
    data.shade.x = receiveShadows_ ? 1.0f : 0.0f;
    AppendWorld(batch, mesh, subMesh, data, boneMatrices.data(), boneMatrices.size());
}

WorldBatch& RenderQueue::WorldBatchFor(const Material* material, BatchTexture texture) {
    const Shader& s = ShaderOf(material);
    return WorldBatchOf(s.program, s.blend, texture, 0);
}

WorldBatch& RenderQueue::WorldBatchOf(ShaderProgram program, BlendMode blend, BatchTexture texture, float depth) {
    for (auto& w : worlds_)
        if (w.program == program && w.blend == blend && w.texture == texture) return w;
    WorldBatch b;
    b.program = program;
    b.blend = blend;
    b.texture = texture;
    b.depth = depth;
    worlds_.push_back(std::move(b));
    return worlds_.back();
}

void RenderQueue::AppendWorld(WorldBatch& batch, const Mesh& mesh, int subMesh, const InstanceData& data,
                              const glm::mat4* bones, size_t boneCount) {
    uint32_t base = static_cast<uint32_t>(batch.vertices.size());
    bool skinned = bones && !mesh.boneIndices.empty();
    auto matrixOf = [&](size_t vertex) -> const glm::mat4& {
        if (!bones) return data.model;
        size_t b = skinned ? mesh.boneIndices[vertex] : 0;
        return bones[b < boneCount ? b : 0];
    };
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        WorldVertex v;
        v.position = glm::vec3(matrixOf(i) * glm::vec4(mesh.positions[i], 1));
        v.uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0);
        v.color = data.color;
        v.emission = data.emission;
        v.fresnel = data.fresnel;
        v.shade = data.shade;
        batch.vertices.push_back(v);
    }
    const auto& list = mesh.subMeshes[subMesh];
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
        uint32_t a = list[t], b = list[t + 1], c = list[t + 2];
        // Faces stay outward under a mirroring transform when their corners are reversed.
        if (glm::determinant(glm::mat3(matrixOf(a))) < 0) std::swap(b, c);
        batch.indices.insert(batch.indices.end(), {base + a, base + b, base + c});
    }
}

void RenderQueue::MergeOneOffs() {
    // A mesh drawn once costs a whole draw call; a small one is cheaper copied into a world batch.
    std::vector<MeshBatch> kept;
    kept.reserve(meshes_.size());
    for (auto& b : meshes_) {
        if (b.instances.size() != 1 || b.mesh->vertexCount() > kMergeVertexLimit) {
            kept.push_back(std::move(b));
            continue;
        }
        WorldBatch& target = WorldBatchOf(b.program, b.blend, BatchTexture::White, b.depth);
        AppendWorld(target, *b.mesh, b.subMesh, b.instances.front(), nullptr, 0);
    }
    meshes_ = std::move(kept);
}

void RenderQueue::Finish() {
    MergeOneOffs();
    if (castersOnly_) {
        // Only solid lit surfaces throw shadows: particles, trails and glows do not.
        auto casts = [](ShaderProgram p, BlendMode b) { return p == ShaderProgram::Lit && b == BlendMode::Opaque; };
        for (size_t i = 0; i < meshes_.size(); ++i)
            if (casts(meshes_[i].program, meshes_[i].blend)) order_.push_back({false, i});
        for (size_t i = 0; i < worlds_.size(); ++i)
            if (!worlds_[i].indices.empty() && casts(worlds_[i].program, worlds_[i].blend)) order_.push_back({true, i});
        return;
    }
    std::vector<std::pair<float, DrawItem>> transparent;
    for (size_t i = 0; i < meshes_.size(); ++i) {
        if (meshes_[i].blend == BlendMode::Opaque) order_.push_back({false, i});
        else transparent.push_back({meshes_[i].depth, {false, i}});
    }
    for (size_t i = 0; i < worlds_.size(); ++i) {
        if (worlds_[i].indices.empty()) continue;
        if (worlds_[i].blend == BlendMode::Opaque) order_.push_back({true, i});
        else transparent.push_back({worlds_[i].depth, {true, i}});
    }
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& t : transparent) order_.push_back(t.second);
}

size_t RenderQueue::triangles() const {
    size_t n = 0;
    for (auto& b : meshes_) n += b.mesh->subMeshes[b.subMesh].size() / 3 * b.instances.size();
    for (auto& w : worlds_) n += w.indices.size() / 3;
    return n;
}

}  // namespace platform
