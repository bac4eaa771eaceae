#pragma once
// The frame's draw list, built by the renderers and executed by the GL device (or only counted by
// the null renderer). Meshes that repeat are drawn instanced; skinned meshes, small one-off meshes,
// particles and trails are merged into world-space vertex batches. Every material input travels
// per instance or per vertex, so renderers with different materials or property blocks that use
// the same drawing program still share one draw.
#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

/// Material inputs of one instance: base colour, emission (w: grey-out), rim colour (w: strength),
/// and how the look treats it (x: 1 when shadows darken it).
struct InstanceData {
    glm::mat4 model{1};
    glm::vec4 color{1};
    glm::vec4 emission{0, 0, 0, 1};
    glm::vec4 fresnel{1, 1, 1, 0};
    glm::vec4 shade{1, 0, 0, 0};
};

/// A vertex of a world-space batch: position, uv, and the instance inputs per vertex.
struct WorldVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec4 emission;
    glm::vec4 fresnel;
    glm::vec4 shade{1, 0, 0, 0};
};

/// Which texture a world-space batch samples.
enum class BatchTexture { White, SoftDot };

struct MeshBatch {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    ShaderProgram program = ShaderProgram::Lit;
    BlendMode blend = BlendMode::Opaque;
    bool mirrored = false;
    float depth = 0;  ///< view distance of the first instance (transparent sorting)
    std::vector<InstanceData> instances;
};

struct WorldBatch {
    ShaderProgram program = ShaderProgram::Lit;
    BlendMode blend = BlendMode::Opaque;
    BatchTexture texture = BatchTexture::White;
    float depth = 0;
    std::vector<WorldVertex> vertices;
    std::vector<uint32_t> indices;
};

/// The camera as the renderers see it while submitting.
struct ViewInfo {
    glm::mat4 view{1};
    glm::mat4 projection{1};
    glm::mat4 viewProjection{1};
    glm::vec3 position{0};
    glm::vec3 right{1, 0, 0};
    glm::vec3 up{0, 1, 0};
    glm::vec3 forward{0, 0, 1};
    glm::vec4 frustum[6];  ///< planes, inside where dot(plane.xyz, p) + plane.w >= 0
};

/// Fills `view.frustum` from `view.viewProjection`.
void ExtractFrustum(ViewInfo& view);

/// Ordered for drawing: opaque first, then transparent far to near.
struct DrawItem {
    bool world = false;  ///< a WorldBatch, else a MeshBatch
    size_t index = 0;
};

class RenderQueue {
public:
    /// `castersOnly`: the queue of a shadow pass, which keeps only opaque lit draws.
    void Begin(const ViewInfo& view, bool castersOnly = false);
    const ViewInfo& view() const { return view_; }
    /// Whether shadows darken what is added from now on (set per renderer before it submits).
    void SetReceiveShadows(bool receive) { receiveShadows_ = receive; }

    /// One sub-mesh of `mesh` at `model`. Culled when its bounds are outside the view.
    void AddMesh(const Mesh& mesh, int subMesh, const Material* material, const MaterialPropertyBlock* block,
                 const glm::mat4& model);
    /// One sub-mesh whose vertex `i` is placed by `boneMatrices[boneIndices[i]]` (rigid skinning).
    void AddSkinned(const Mesh& mesh, int subMesh, const Material* material, const MaterialPropertyBlock* block,
                    const std::vector<glm::mat4>& boneMatrices);
    /// Camera-facing quads or ribbons already in world space: four vertices per quad in order
    /// around, or a triangle list when `indices` is given. Colours multiply the material's.
    WorldBatch& WorldBatchFor(const Material* material, BatchTexture texture);

    /// Sorts and merges: call once after every renderer submitted.
    void Finish();

    const std::vector<MeshBatch>& meshBatches() const { return meshes_; }
    const std::vector<WorldBatch>& worldBatches() const { return worlds_; }
    const std::vector<DrawItem>& order() const { return order_; }
    size_t drawCalls() const { return order_.size(); }
    size_t triangles() const;
    size_t culled() const { return culled_; }

    /// One-off meshes up to this many vertices are merged into world batches instead of drawn alone.
    static constexpr size_t kMergeVertexLimit = 600;

private:
    struct Key {
        const Mesh* mesh;
        int subMesh;
        int program, blend;
        bool mirrored;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.mesh) ^ (size_t(k.subMesh) << 8) ^ (size_t(k.program) << 16) ^
                   (size_t(k.blend) << 20) ^ (size_t(k.mirrored) << 24);
        }
    };
    bool Visible(const Bounds& local, const glm::mat4& model) const;
    /// The batch for these inputs; a new one starts at `depth`.
    WorldBatch& WorldBatchOf(ShaderProgram program, BlendMode blend, BatchTexture texture, float depth);
    void AppendWorld(WorldBatch& batch, const Mesh& mesh, int subMesh, const InstanceData& data,
                     const glm::mat4* boneMatrices, size_t boneCount);
    void MergeOneOffs();

    ViewInfo view_;
    std::vector<MeshBatch> meshes_;
    std::vector<WorldBatch> worlds_;
    std::vector<DrawItem> order_;
    std::unordered_map<Key, size_t, KeyHash> meshIndex_;
    size_t culled_ = 0;
    bool castersOnly_ = false;
    bool receiveShadows_ = true;
};

/// The instance inputs of a material with a block on top.
InstanceData MakeInstance(const Material* material, const MaterialPropertyBlock* block, const glm::mat4& model);

}  // namespace platform
