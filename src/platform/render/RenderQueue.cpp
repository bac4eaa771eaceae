/*
 * Turns submitted draws into a short, ordered list of batches. Begin resets the frame, the Add
 * methods sort each draw into an instanced mesh batch or a world-space vertex batch, and Finish
 * merges small single draws and fills the draw order. Batches live in slots of vectors that
 * outlast the frame, with a count of those in use, so a reference to one holds only until another
 * slot is opened. Resolved material looks and merged vertices also carry over from frame to frame.
 */
#include "platform/render/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

// A negative determinant means an odd number of flipped axes: scale (-1, 1, 1) mirrors, while (-1,
// -1, 1) is only a half turn.
bool Mirrors(const glm::mat4& m) { return glm::determinant(glm::mat3(m)) < 0; }

/// The first and last vertex a sub-mesh's faces use: a character's parts each use a few of them.
std::pair<uint32_t, uint32_t> SubMeshSpan(const Mesh& mesh, const std::vector<uint32_t>& list) {
    // The list must not be empty, since both iterators are dereferenced; callers check that first.
    // The upper end is held to the last vertex the mesh has.
    auto [lo, hi] = std::minmax_element(list.begin(), list.end());
    return {*lo, std::min<uint32_t>(*hi, uint32_t(mesh.positions.size() - 1))};
}

// `matrix` is passed apart from `data` because a skinned vertex is placed by its bone, not by
// data.model. A mesh without enough uvs gets (0, 0).
WorldVertex VertexOf(const Mesh& mesh, size_t i, const glm::mat4& matrix, const InstanceData& data) {
    WorldVertex v;
    v.position = glm::vec3(matrix * glm::vec4(mesh.positions[i], 1));
    v.uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0);
    v.color = data.color;
    v.emission = data.emission;
    v.fresnel = data.fresnel;
    v.shade = data.shade;
    return v;
}

}  // namespace

InstanceData MakeInstance(const Material* material, const MaterialPropertyBlock* block, const glm::mat4& model) {
    return MakeInstance(Resolve(material, block), model);
}

// Leaves `shade` at its default (shadows on, not skinned); the queue's Add methods set it
// afterwards.
InstanceData MakeInstance(const ResolvedProperties& p, const glm::mat4& model) {
    InstanceData d;
    d.model = model;
    d.color = p.baseColor.vec();
    d.emission = glm::vec4(p.emission.r, p.emission.g, p.emission.b, p.greyout);
    d.fresnel = glm::vec4(p.fresnelColor.r, p.fresnelColor.g, p.fresnelColor.b, p.fresnelStrength);
    return d;
}

// A point is inside the clip volume when -w <= x <= w, and likewise for y and z, so each plane is
// the fourth matrix row plus or minus another. With an identity matrix, row 3 + row 0 is (1, 0, 0,
// 1), which is x >= -1.
void ExtractFrustum(ViewInfo& v) {
    const glm::mat4& m = v.viewProjection;
    // glm indexes by column first, so a row is gathered across the four columns.
    auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 planes[6] = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                                 row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    // Dividing by the normal's length makes the plane test give a true distance that InView can
    // compare with a radius; the floor avoids dividing by zero.
    for (int i = 0; i < 6; ++i) v.frustum[i] = planes[i] / std::max(glm::length(glm::vec3(planes[i])), 1e-6f);
}

void RenderQueue::Begin(const ViewInfo& view, bool castersOnly) {
    // The merged vertices lent to the last frame come back before the slots are used again.
    for (Merged& m : merged_) {
        if (m.slot == SIZE_MAX) continue;
        // The swap also hands the slot its own arrays back, so neither side loses its allocated
        // room.
        std::swap(worlds_[m.slot].vertices, m.batch.vertices);
        std::swap(worlds_[m.slot].indices, m.batch.indices);
        m.slot = SIZE_MAX;
    }
    view_ = view;
    castersOnly_ = castersOnly;
    receiveShadows_ = true;
    meshCount_ = 0;
    worldCount_ = 0;
    bones_.clear();
    order_.clear();
    // The values are slot numbers, valid only for the frame that filled them; Finish also moves
    // batches between slots.
    meshIndex_.clear();
    culled_ = 0;
}

// A sphere is rejected only when it lies wholly behind one plane: a centre 3 units outside with
// radius 5 still counts as in view. Near the frustum's corners this can keep a sphere that is
// really outside, which costs a draw but loses nothing.
bool RenderQueue::InView(const glm::vec3& centre, float radius) const {
    for (const glm::vec4& plane : view_.frustum)
        if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return false;
    return true;
}

WorldBounds PlaceBounds(const Bounds& local, const glm::mat4& model) {
    WorldBounds w;
    w.centre = glm::vec3(model * glm::vec4(local.center(), 1));
    glm::vec3 e = local.extents();
    // Uses the longest axis of the matrix, so uneven scaling gives a sphere that is too large
    // rather than too small. Taking the root once at the end is enough: extents (1, 2, 2) with a
    // largest scale of 4 give sqrt(9 * 16) = 12.
    float scale2 = std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                             glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                             glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))});
    w.radius = std::sqrt(glm::dot(e, e) * scale2);
    w.mirrored = Mirrors(model);
    return w;
}

bool RenderQueue::Visible(const Bounds& local, const glm::mat4& model) const {
    const WorldBounds w = PlaceBounds(local, model);
    return InView(w.centre, w.radius);
}

// Only the instances are cleared. The other fields still hold an earlier batch's values, so the
// caller must set them all.
MeshBatch& RenderQueue::NewMeshBatch() {
    if (meshCount_ == meshes_.size()) meshes_.emplace_back();
    MeshBatch& b = meshes_[meshCount_++];
    b.instances.clear();
    return b;
}

// Program, blend, texture and depth are left over from earlier use and must be set by the caller.
WorldBatch& RenderQueue::NewWorldBatch() {
    if (worldCount_ == worlds_.size()) worlds_.emplace_back();
    WorldBatch& b = worlds_[worldCount_++];
    b.vertices.clear();
    b.indices.clear();
    return b;
}

MeshBatch& RenderQueue::MeshBatchOf(const Key& key, float depth) {
    // meshCount_ is the slot NewMeshBatch takes next, so the stored number is right even though
    // the batch is opened afterwards.
    auto [it, added] = meshIndex_.try_emplace(key, meshCount_);
    if (!added) return meshes_[it->second];
    MeshBatch& b = NewMeshBatch();
    b.mesh = key.mesh;
    b.subMesh = key.subMesh;
    b.program = ShaderProgram(key.program);
    b.blend = BlendMode(key.blend);
    b.mirrored = key.mirrored;
    b.skinned = key.skinned;
    b.depth = depth;
    return b;
}

RenderQueue::Placement RenderQueue::Place(const Mesh& mesh, const glm::mat4& model) const {
    return Place(PlaceBounds(mesh.bounds(), model), model);
}

RenderQueue::Placement RenderQueue::Place(const WorldBounds& bounds, const glm::mat4& model) const {
    Placement p;
    p.visible = InView(bounds.centre, bounds.radius);
    p.mirrored = bounds.mirrored;
    // Distance along the view direction from the model's origin, not from its bounds: an origin 10
    // ahead and 3 to the side gives 10. Behind the camera it is negative.
    p.depth = glm::dot(glm::vec3(model[3]) - view_.position, view_.forward);
    return p;
}

void RenderQueue::AddMesh(const Mesh& mesh, int subMesh, const Material* material, const MaterialPropertyBlock* block,
                          const glm::mat4& model) {
    // Checked before Place so that an empty sub-mesh costs no bounds work; the overload below
    // checks again because it can be called directly.
    if (subMesh < 0 || subMesh >= mesh.subMeshCount() || mesh.subMeshes[subMesh].empty()) return;
    AddMesh(mesh, subMesh, material, block, model, Place(mesh, model));
}

void RenderQueue::AddMesh(const Mesh& mesh, int subMesh, const Material* material, const MaterialPropertyBlock* block,
                          const glm::mat4& model, const Placement& placement) {
    if (subMesh < 0 || subMesh >= mesh.subMeshCount() || mesh.subMeshes[subMesh].empty()) return;
    if (!placement.visible) {
        // Counted per sub-mesh, so a hidden mesh with three filled sub-meshes adds three.
        ++culled_;
        return;
    }
    const Shader& shader = ShaderOf(material);
    Key key{&mesh, subMesh, int(shader.program), int(shader.blend), placement.mirrored, false};
    MeshBatch& batch = MeshBatchOf(key, placement.depth);
    InstanceData data = InstanceFor(material, block, model);
    data.shade.x = receiveShadows_ ? 1.0f : 0.0f;
    batch.instances.push_back(data);
}

InstanceData RenderQueue::InstanceFor(const Material* material, const MaterialPropertyBlock* block,
                                      const glm::mat4& model) const {
    // A shadow pass draws depth alone: the colours would cost their property look-ups for nothing.
    if (castersOnly_) {
        InstanceData d;
        d.model = model;
        return d;
    }
    // The cache holds what a material resolves to alone, so a property block or a missing material
    // has to be resolved afresh.
    if (block || !material) return MakeInstance(material, block, model);
    return MakeInstance(LookOf(*material), model);
}

// The returned reference points into the cache and must be used before the next call, which may
// clear it. An entry is resolved again when the material's id, version or shader differs from what
// was stored.
const ResolvedProperties& RenderQueue::LookOf(const Material& material) const {
    // Materials made and dropped over a long run leave entries behind: start again now and then.
    if (looks_.size() > kMaxLooks) looks_.clear();
    Look& look = looks_[&material];
    const uint64_t id = material.id().key(), shader = material.shader.id().key();
    // The id tells a new material at the address of a destroyed one.
    if (look.material != id || look.version != material.version() || look.shader != shader) {
        look.material = id;
        look.version = material.version();
        look.shader = shader;
        look.properties = Resolve(&material, nullptr);
    }
    return look.properties;
}

// Palettes lie end to end: characters with 30 and 20 bones get first indices 0 and 30. One palette
// can serve several sub-meshes.
uint32_t RenderQueue::AddBones(const std::vector<glm::mat4>& boneMatrices) {
    const auto first = static_cast<uint32_t>(bones_.size());
    bones_.insert(bones_.end(), boneMatrices.begin(), boneMatrices.end());
    return first;
}

// Does no culling, so the caller decides visibility beforehand. AddBones must come first, because
// the depth is read from the palette's first bone.
void RenderQueue::AddSkinned(const Mesh& mesh, int subMesh, const Material* material,
                             const MaterialPropertyBlock* block, uint32_t palette, bool mirrored) {
    if (subMesh < 0 || subMesh >= mesh.subMeshCount() || mesh.subMeshes[subMesh].empty()) return;
    const Shader& shader = ShaderOf(material);
    Key key{&mesh, subMesh, int(shader.program), int(shader.blend), mirrored, true};
    const float depth =
        palette < bones_.size() ? glm::dot(glm::vec3(bones_[palette][3]) - view_.position, view_.forward) : 0.0f;
    MeshBatch& batch = MeshBatchOf(key, depth);
    InstanceData data = InstanceFor(material, block, glm::mat4(1));
    // The palette index travels as a float, which holds whole numbers exactly up to 16777216.
    data.shade = glm::vec4(receiveShadows_ ? 1.0f : 0.0f, float(palette), 1, 0);
    batch.instances.push_back(data);
}

void RenderQueue::AddSkinnedOnCpu(const Mesh& mesh, int subMesh, const Material* material,
                                  const MaterialPropertyBlock* block, const std::vector<glm::mat4>& boneMatrices) {
    // AppendWorld falls back to bone 0, so there must be at least one matrix.
    if (subMesh < 0 || subMesh >= mesh.subMeshCount() || boneMatrices.empty()) return;
    WorldBatch& batch = WorldBatchFor(material, BatchTexture::White);
    InstanceData data = MakeInstance(material, block, glm::mat4(1));
    data.shade.x = receiveShadows_ ? 1.0f : 0.0f;
    AppendWorld(batch, mesh, subMesh, data, boneMatrices.data(), boneMatrices.size());
}

WorldBatch& RenderQueue::WorldBatchFor(const Material* material, BatchTexture texture) {
    const Shader& s = ShaderOf(material);
    // Depth 0 places a new transparent batch after everything ahead of the camera, unless the
    // caller sets another depth.
    return WorldBatchOf(s.program, s.blend, texture, 0);
}

// `depth` counts only when a batch is opened; a matching one keeps the depth it has.
WorldBatch& RenderQueue::WorldBatchOf(ShaderProgram program, BlendMode blend, BatchTexture texture, float depth) {
    for (size_t i = 0; i < worldCount_; ++i) {
        WorldBatch& w = worlds_[i];
        if (w.program == program && w.blend == blend && w.texture == texture) return w;
    }
    WorldBatch& b = NewWorldBatch();
    b.program = program;
    b.blend = blend;
    b.texture = texture;
    b.depth = depth;
    return b;
}

void RenderQueue::AppendWorld(WorldBatch& batch, const Mesh& mesh, int subMesh, const InstanceData& data,
                              const glm::mat4* bones, size_t boneCount) {
    const auto& list = mesh.subMeshes[subMesh];
    if (list.empty() || mesh.positions.empty()) return;
    const auto [first, last] = SubMeshSpan(mesh, list);
    // May wrap below zero, and adding a vertex number wraps it back: in an empty batch with first
    // = 100, vertex 103 becomes index 3.
    const uint32_t base = static_cast<uint32_t>(batch.vertices.size()) - first;
    bool skinned = bones && !mesh.boneIndices.empty();
    auto matrixOf = [&](size_t vertex) -> const glm::mat4& {
        if (!bones) return data.model;
        // A mesh without bone indices follows bone 0 as a whole, and so does a vertex whose index
        // is out of range.
        size_t b = skinned ? mesh.boneIndices[vertex] : 0;
        return bones[b < boneCount ? b : 0];
    };
    batch.vertices.reserve(batch.vertices.size() + (last - first + 1));
    for (size_t i = first; i <= last; ++i) batch.vertices.push_back(VertexOf(mesh, i, matrixOf(i), data));
    const bool mirrored = !bones && Mirrors(data.model);
    // One or two indices left over at the end form no face and are dropped. With bones, the first
    // corner's bone decides the winding of the triangle.
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
        uint32_t a = list[t], b = list[t + 1], c = list[t + 2];
        // Faces stay outward under a mirroring transform when their corners are reversed.
        if (bones ? Mirrors(matrixOf(a)) : mirrored) std::swap(b, c);
        batch.indices.insert(batch.indices.end(), {base + a, base + b, base + c});
    }
}

// Must visit the same vertices in the same order as AppendWorld, since it overwrites what that
// wrote; `out` needs room for the whole span.
void RenderQueue::PlaceVertices(const Mesh& mesh, int subMesh, const InstanceData& data, WorldVertex* out) {
    const auto& list = mesh.subMeshes[subMesh];
    if (list.empty() || mesh.positions.empty()) return;
    const auto [first, last] = SubMeshSpan(mesh, list);
    for (size_t i = first; i <= last; ++i) *out++ = VertexOf(mesh, i, data.model, data);
}

bool RenderQueue::Merged::Item::operator==(const Item& o) const {
    // The data is compared byte by byte. Values that are equal but stored differently, such as 0
    // and -0, merely cause the vertices to be placed again.
    return mesh == o.mesh && version == o.version && subMesh == o.subMesh &&
           std::memcmp(&data, &o.data, sizeof data) == 0;
}

RenderQueue::Merged& RenderQueue::MergedFor(ShaderProgram program, BlendMode blend) {
    for (Merged& m : merged_)
        if (m.program == program && m.blend == blend) return m;
    // May move the other entries, so references to them are taken again once all groups exist.
    Merged& m = merged_.emplace_back();
    m.program = program;
    m.blend = blend;
    return m;
}

void RenderQueue::UpdateMerged(Merged& m) {
    // Any item added, removed or reordered shifts the starts of those after it, so the whole batch
    // is then rebuilt.
    bool sameList = m.pending.size() == m.items.size() && m.ranges.size() == m.items.size();
    for (size_t i = 0; sameList && i < m.items.size(); ++i) sameList = m.pending[i].SameGeometry(m.items[i]);
    size_t item = 0;
    if (!sameList) {
        m.batch.vertices.clear();
        m.batch.indices.clear();
        m.ranges.clear();
    }
    for (const MeshBatch* b : oneOffs_) {
        if (b->program != m.program || b->blend != m.blend) continue;
        // The pending items were pushed while walking the same one-offs, so the i-th match here is
        // pending[i].
        const size_t i = item++;
        if (!sameList) {
            m.ranges.push_back({m.batch.vertices.size(), m.batch.indices.size()});
            AppendWorld(m.batch, *b->mesh, b->subMesh, b->instances.front(), nullptr, 0);
            continue;
        }
        if (m.pending[i] == m.items[i]) continue;
        // The same mesh elsewhere or with another look: as many vertices and indices as before,
        // placed where they were. The faces keep their order unless the mirroring changed.
        const InstanceData& now = b->instances.front();
        const Merged::Range& r = m.ranges[i];
        PlaceVertices(*b->mesh, b->subMesh, now, m.batch.vertices.data() + r.vertex);
        if (Mirrors(now.model) == Mirrors(m.items[i].data.model)) continue;
        // Reversed faces need new indices. They are built in an empty batch, counting from 0, then
        // shifted to the item's start: index 3 of an item starting at vertex 200 becomes 203.
        scratch_.vertices.clear();
        scratch_.indices.clear();
        AppendWorld(scratch_, *b->mesh, b->subMesh, now, nullptr, 0);
        for (size_t k = 0; k < scratch_.indices.size(); ++k)
            m.batch.indices[r.index + k] = scratch_.indices[k] + static_cast<uint32_t>(r.vertex);
    }
    // This frame's items become the ones to compare with next time; the old list is cleared before
    // it is filled again.
    std::swap(m.items, m.pending);
}

void RenderQueue::LendMerged(Merged& m, float depth) {
    WorldBatch& w = NewWorldBatch();
    w.program = m.program;
    w.blend = m.blend;
    w.texture = BatchTexture::White;
    w.depth = depth;
    // Swapped rather than copied, so `m.batch` lacks its vertices until Begin takes them back. The
    // slot is remembered by number because the vector may grow.
    std::swap(w.vertices, m.batch.vertices);
    std::swap(w.indices, m.batch.indices);
    m.slot = worldCount_ - 1;
}

void RenderQueue::MergeOneOffs() {
    // A mesh drawn once costs a whole draw call; a small one is cheaper copied into a world batch.
    // Skinned draws stay: their vertices are placed on the GPU.
    size_t kept = 0;
    const size_t count = meshCount_;
    oneOffs_.clear();
    for (Merged& m : merged_) m.pending.clear();
    for (size_t i = 0; i < count; ++i) {
        MeshBatch& b = meshes_[i];
        // The limit is checked against the whole mesh's vertices, not just those the sub-mesh
        // uses.
        if (b.skinned || b.instances.size() != 1 || b.mesh->vertexCount() > kMergeVertexLimit) {
            // Swapped, not moved, so that the slot left behind keeps its room too.
            if (kept != i) std::swap(meshes_[kept], b);
            ++kept;
        }
    }
    // The one-offs sit past the kept batches now; their slots stay untouched until the next frame.
    for (size_t i = kept; i < count; ++i) {
        const MeshBatch& b = meshes_[i];
        oneOffs_.push_back(&b);
        MergedFor(b.program, b.blend)
            .pending.push_back({b.mesh->id().key(), b.mesh->version(), b.subMesh, b.instances.front()});
    }
    // Takes the one-offs out of the mesh batches so they are not drawn twice. No mesh slot may be
    // opened while oneOffs_ is still being read.
    meshCount_ = kept;
    for (Merged& m : merged_) {
        if (m.pending.empty()) {
            // Forgetting the items forces a full rebuild when this group has meshes again.
            m.items.clear();
            continue;
        }
        if (!(m.pending == m.items)) UpdateMerged(m);
        // The merged batch is sorted as one draw, at the depth of its first one-off.
        float depth = 0;
        for (const MeshBatch* b : oneOffs_)
            if (b->program == m.program && b->blend == m.blend) {
                depth = b->depth;
                break;
            }
        LendMerged(m, depth);
    }
}

// Merging comes first because it changes which slots are live, and the order refers to slots by
// number.
void RenderQueue::Finish() {
    MergeOneOffs();
    if (castersOnly_) {
        // Only solid lit surfaces throw shadows: particles, trails and glows do not.
        auto casts = [](ShaderProgram p, BlendMode b) { return p == ShaderProgram::Lit && b == BlendMode::Opaque; };
        for (size_t i = 0; i < meshCount_; ++i)
            if (casts(meshes_[i].program, meshes_[i].blend)) order_.push_back({false, i});
        for (size_t i = 0; i < worldCount_; ++i)
            if (!worlds_[i].indices.empty() && casts(worlds_[i].program, worlds_[i].blend)) order_.push_back({true, i});
        return;
    }
    transparent_.clear();
    for (size_t i = 0; i < meshCount_; ++i) {
        if (meshes_[i].blend == BlendMode::Opaque) order_.push_back({false, i});
        else transparent_.push_back({meshes_[i].depth, {false, i}});
    }
    for (size_t i = 0; i < worldCount_; ++i) {
        if (worlds_[i].indices.empty()) continue;
        if (worlds_[i].blend == BlendMode::Opaque) order_.push_back({true, i});
        else transparent_.push_back({worlds_[i].depth, {true, i}});
    }
    // Far to near, so depths 2, 9, 5 are drawn as 9, 5, 2. Equal depths keep their order, mesh
    // batches before world batches.
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& t : transparent_) order_.push_back(t.second);
}

size_t RenderQueue::triangles() const {
    size_t n = 0;
    // Divides before multiplying, so leftover indices never add up to a face: 36 indices in 10
    // instances give 120 triangles.
    for (const MeshBatch& b : meshBatches()) n += b.mesh->subMeshes[b.subMesh].size() / 3 * b.instances.size();
    for (const WorldBatch& w : worldBatches()) n += w.indices.size() / 3;
    return n;
}

}  // namespace platform
