#pragma once
// The frame's draw list, built by the renderers and executed by the GL device (or only counted by
// the null renderer). Meshes that repeat are drawn instanced; skinned meshes are instanced too, each
// instance reading its bones from the frame's bone palette in the vertex shader; small one-off
// meshes, particles and trails are merged into world-space vertex batches. Every material input
// travels per instance or per vertex, so renderers with different materials or property blocks that
// use the same drawing program still share one draw. The queue keeps its arrays' room from frame
// to frame.
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

/// Material inputs of one instance: base colour, emission (w: grey-out), rim colour (w: strength),
/// and how the look treats it (x: 1 when shadows darken it; y: the first bone of a skinned
/// instance's palette in the queue's bones, z: 1 for a skinned instance, whose model is unused).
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
    /// Vertex i of instance k is placed by bones()[instances[k].shade.y + mesh->boneIndices[i]].
    bool skinned = false;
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
    glm::vec4 frustum[6]{};  ///< planes, inside where dot(plane.xyz, p) + plane.w >= 0 (zero: all inside)
};

/// Fills `view.frustum` from `view.viewProjection`.
void ExtractFrustum(ViewInfo& view);

/// A mesh's bounds placed by a model matrix: the sphere around them, and whether the matrix
/// mirrors.
struct WorldBounds {
    glm::vec3 centre{0};
    float radius = 0;
    bool mirrored = false;
};
WorldBounds PlaceBounds(const Bounds& local, const glm::mat4& model);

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

    /// Where a mesh stands for this queue: whether its bounds are in view, whether `model` mirrors
    /// it, and its view distance. The same for every sub-mesh of one placement.
    struct Placement {
        bool visible = true;
        bool mirrored = false;
        float depth = 0;
    };
    Placement Place(const Mesh& mesh, const glm::mat4& model) const;
    /// The same from bounds already placed in the world.
    Placement Place(const WorldBounds& bounds, const glm::mat4& model) const;
    /// One sub-mesh of `mesh` at `model`. Culled when its bounds are outside the view.
    void AddMesh(const Mesh& mesh, int subMesh, const Material* material, const MaterialPropertyBlock* block,
                 const glm::mat4& model);
    /// The same with the placement of `mesh` at `model` worked out once for all its sub-meshes.
    void AddMesh(const Mesh& mesh, int subMesh, const Material* material, const MaterialPropertyBlock* block,
                 const glm::mat4& model, const Placement& placement);
    /// Appends a skinned draw's bone matrices to the frame's palette; the index of the first.
    uint32_t AddBones(const std::vector<glm::mat4>& boneMatrices);
    /// One sub-mesh whose vertex `i` is placed by `bones()[palette + boneIndices[i]]` (rigid skinning
    /// on the GPU). `mirrored`: every bone turns faces inside out (a negative determinant).
    void AddSkinned(const Mesh& mesh, int subMesh, const Material* material, const MaterialPropertyBlock* block,
                    uint32_t palette, bool mirrored);
    /// The same placed on the CPU into a world batch, for palettes whose bones do not agree on
    /// mirroring: each triangle gets the winding of its own bone.
    void AddSkinnedOnCpu(const Mesh& mesh, int subMesh, const Material* material, const MaterialPropertyBlock* block,
                         const std::vector<glm::mat4>& boneMatrices);
    /// Whether a sphere lies (partly) inside the view.
    bool InView(const glm::vec3& centre, float radius) const;
    /// Counts a renderer left out because it was outside the view.
    void CountCulled() { ++culled_; }
    /// Camera-facing quads or ribbons already in world space: four vertices per quad in order
    /// around, or a triangle list when `indices` is given. Colours multiply the material's.
    WorldBatch& WorldBatchFor(const Material* material, BatchTexture texture);

    /// Sorts and merges: call once after every renderer submitted.
    void Finish();

    std::span<const MeshBatch> meshBatches() const { return {meshes_.data(), meshCount_}; }
    std::span<const WorldBatch> worldBatches() const { return {worlds_.data(), worldCount_}; }
    const std::vector<glm::mat4>& bones() const { return bones_; }
    const std::vector<DrawItem>& order() const { return order_; }
    size_t drawCalls() const { return order_.size(); }
    size_t triangles() const;
    size_t culled() const { return culled_; }

    /// One-off meshes up to this many vertices are merged into world batches instead of drawn alone.
    static constexpr size_t kMergeVertexLimit = 600;

private:
    InstanceData InstanceFor(const Material* material, const MaterialPropertyBlock* block,
                             const glm::mat4& model) const;
    /// What a material alone resolves to, kept from frame to frame: most renderers have no block,
    /// and the properties are looked up by name only after the material changed.
    const ResolvedProperties& LookOf(const Material& material) const;
    struct Look {
        uint64_t material = 0, version = 0, shader = 0;
        ResolvedProperties properties;
    };
    mutable std::unordered_map<const Material*, Look> looks_;
    static constexpr size_t kMaxLooks = 4096;
    struct Key {
        const Mesh* mesh;
        int subMesh;
        int program, blend;
        bool mirrored;
        bool skinned;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.mesh) ^ (size_t(k.subMesh) << 8) ^ (size_t(k.program) << 16) ^
                   (size_t(k.blend) << 20) ^ (size_t(k.mirrored) << 24) ^ (size_t(k.skinned) << 25);
        }
    };
    bool Visible(const Bounds& local, const glm::mat4& model) const;
    /// The batch of `key`, started at `depth` when it is new.
    MeshBatch& MeshBatchOf(const Key& key, float depth);
    /// A batch slot of this frame, reusing an earlier frame's room.
    MeshBatch& NewMeshBatch();
    WorldBatch& NewWorldBatch();
    /// The batch for these inputs; a new one starts at `depth`.
    WorldBatch& WorldBatchOf(ShaderProgram program, BlendMode blend, BatchTexture texture, float depth);
    void AppendWorld(WorldBatch& batch, const Mesh& mesh, int subMesh, const InstanceData& data,
                     const glm::mat4* boneMatrices, size_t boneCount);
    /// The vertices of a sub-mesh placed by `data` from `out` on, over what an earlier placement of
    /// the same geometry wrote there.
    static void PlaceVertices(const Mesh& mesh, int subMesh, const InstanceData& data, WorldVertex* out);
    void MergeOneOffs();
    /// The small one-off meshes of one drawing program, merged into vertices in world space. Kept
    /// from frame to frame: while the same meshes stand in the same places with the same looks
    /// (the static part of a level), the vertices are not worked out again.
    struct Merged {
        struct Item {
            uint64_t mesh;  ///< the mesh's id
            uint64_t version;
            int subMesh;
            InstanceData data;
            bool operator==(const Item& o) const;
            bool SameGeometry(const Item& o) const {
                return mesh == o.mesh && version == o.version && subMesh == o.subMesh;
            }
        };
        /// Where each item's vertices and indices start in the batch.
        struct Range {
            size_t vertex, index;
        };
        ShaderProgram program;
        BlendMode blend;
        std::vector<Item> items, pending;
        std::vector<Range> ranges;
        WorldBatch batch;
        size_t slot = SIZE_MAX;  ///< lent to this frame's world batches
    };
    Merged& MergedFor(ShaderProgram program, BlendMode blend);
    /// Brings the merged vertices up to this frame's items: only the items that changed are placed
    /// again, unless the list itself changed.
    void UpdateMerged(Merged& m);
    WorldBatch scratch_;
    void LendMerged(Merged& m, float depth);

    ViewInfo view_;
    // Slots past the counts are earlier frames' batches, kept for their room.
    std::vector<MeshBatch> meshes_;
    size_t meshCount_ = 0;
    std::vector<WorldBatch> worlds_;
    size_t worldCount_ = 0;
    std::vector<glm::mat4> bones_;
    std::vector<DrawItem> order_;
    std::vector<std::pair<float, DrawItem>> transparent_;
    std::vector<Merged> merged_;
    std::vector<const MeshBatch*> oneOffs_;
    std::unordered_map<Key, size_t, KeyHash> meshIndex_;
    size_t culled_ = 0;
    bool castersOnly_ = false;
    bool receiveShadows_ = true;
};

/// The instance inputs of a material with a block on top.
InstanceData MakeInstance(const Material* material, const MaterialPropertyBlock* block, const glm::mat4& model);
/// The instance inputs of resolved properties.
InstanceData MakeInstance(const ResolvedProperties& properties, const glm::mat4& model);

}  // namespace platform
