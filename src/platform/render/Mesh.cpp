/*
 * Derives data from a mesh's vertex and index lists and builds the stock shapes. The builders
 * append vertices, then join them through Triangle, which picks the corner order from a point
 * behind the face, so no builder has to get its winding right by hand. Combine instead keeps the
 * winding of its sources and corrects it for mirrored parts. Bounds and bone boxes are cached
 * against the mesh version, so code that edits the geometry directly has to call MarkChanged
 * before asking for them again.
 */
#include "platform/render/Mesh.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace platform {

size_t Mesh::triangleCount() const {
    size_t n = 0;
    // Whole triangles only: a list of 7 indices counts as 2.
    for (auto& s : subMeshes) n += s.size() / 3;
    return n;
}

void Mesh::MarkChanged() { ++version_; }

// Recomputed only when the version has moved since the last call. A mesh without vertices gets
// default-constructed bounds.
const Bounds& Mesh::bounds() const {
    if (boundsVersion_ == version_) return bounds_;
    bounds_ = {};
    if (!positions.empty()) {
        bounds_.min = bounds_.max = positions[0];
        for (auto& p : positions) {
            bounds_.min = glm::min(bounds_.min, p);
            bounds_.max = glm::max(bounds_.max, p);
        }
    }
    boundsVersion_ = version_;
    return bounds_;
}

// One box per bone, indexed by bone number, around the untransformed vertices bound to it.
// Vertices on bones 0 and 3 alone give four entries, with 1 and 2 left unused, so callers must
// check `used`.
const std::vector<Mesh::BoneBox>& Mesh::boneBoxes() const {
    if (boneBoxesVersion_ == version_) return boneBoxes_;
    boneBoxes_.clear();
    for (size_t i = 0; i < boneIndices.size() && i < positions.size(); ++i) {
        const size_t b = boneIndices[i];
        if (b >= boneBoxes_.size()) boneBoxes_.resize(b + 1);
        BoneBox& bone = boneBoxes_[b];
        const glm::vec3& p = positions[i];
        // The first vertex of a bone sets both corners; growing the box from its initial value
        // could wrongly take in a point no vertex has.
        if (!bone.used) bone = {{p, p}, true};
        bone.box.min = glm::min(bone.box.min, p);
        bone.box.max = glm::max(bone.box.max, p);
    }
    boneBoxesVersion_ = version_;
    return boneBoxes_;
}

// Returns the first problem found, or an empty string when the lists agree. Empty uvs or bone
// indices are accepted, as both are optional.
std::string Mesh::Validate() const {
    if (!uvs.empty() && uvs.size() != positions.size()) return "uvs: one per vertex expected";
    if (!boneIndices.empty() && boneIndices.size() != positions.size()) return "bones: one per vertex expected";
    for (size_t s = 0; s < subMeshes.size(); ++s) {
        if (subMeshes[s].size() % 3) return "sub-mesh " + std::to_string(s) + ": not a list of triangles";
        for (uint32_t i : subMeshes[s])
            if (i >= positions.size())
                return "sub-mesh " + std::to_string(s) + ": index " + std::to_string(i) + " out of range";
    }
    return {};
}

namespace {

/// Appends a triangle facing away from `inside`, whatever order its corners come in.
void Triangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c, glm::vec3 inside, int sub = 0) {
    glm::vec3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
    glm::vec3 n = glm::cross(pb - pa, pc - pa);
    // The normal is compared with the direction from `inside` to the triangle's centre; if they
    // oppose, swapping two corners turns the face round. A zero-area triangle gives a dot product
    // of 0 and is kept as it came.
    if (glm::dot(n, (pa + pb + pc) / 3.0f - inside) < 0) std::swap(b, c);
    auto& list = m.subMeshes[sub];
    list.insert(list.end(), {a, b, c});
}

// Adds position and uv together so that the two lists stay the same length, and returns the new
// index.
uint32_t Vertex(Mesh& m, glm::vec3 p, glm::vec2 uv) {
    m.positions.push_back(p);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// Starts with one sub-mesh because Triangle writes into an existing list and does not create it.
std::unique_ptr<Mesh> Empty() {
    auto m = std::make_unique<Mesh>();
    m->subMeshes.resize(1);
    return m;
}

/// A ring of `segments` (+1 seam) vertices at height y.
uint32_t Ring(Mesh& m, int segments, float radius, float y, float v) {
    uint32_t first = static_cast<uint32_t>(m.positions.size());
    // The last vertex repeats the first position with u = 1 instead of 0, so the texture does not
    // run backwards across the closing segment. With 8 segments that makes 9 vertices.
    for (int i = 0; i <= segments; ++i) {
        float a = glm::two_pi<float>() * i / segments;
        Vertex(m, {radius * std::cos(a), y, radius * std::sin(a)}, {float(i) / segments, v});
    }
    return first;
}

// Two triangles per segment between two rings, which must both have been made with this segment
// count: index i + 1 reaches the seam vertex.
void Strip(Mesh& m, uint32_t lower, uint32_t upper, int segments, glm::vec3 inside) {
    for (int i = 0; i < segments; ++i) {
        Triangle(m, lower + i, upper + i, lower + i + 1, inside);
        Triangle(m, lower + i + 1, upper + i, upper + i + 1, inside);
    }
}

void Fan(Mesh& m, uint32_t ring, uint32_t centre, int segments, glm::vec3 inside) {
    for (int i = 0; i < segments; ++i) Triangle(m, centre, ring + i, ring + i + 1, inside);
}

int AtLeast(int n, int least) { return n < least ? least : n; }

}  // namespace

namespace Meshes {

std::unique_ptr<Mesh> Box(glm::vec3 size) {
    auto m = Empty();
    glm::vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            // `n` points out of the face and `u`, `v` span it, each along one axis. For axis 0 and
            // sign 1, the centre is at +h.x and the corners spread along y and z.
            glm::vec3 n(0), u(0), v(0);
            n[axis] = float(sign);
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            glm::vec3 c = n * h, du = u * h, dv = v * h;
            uint32_t a = Vertex(*m, c - du - dv, {0, 1}), b = Vertex(*m, c + du - dv, {1, 1});
            uint32_t d = Vertex(*m, c + du + dv, {1, 0}), e = Vertex(*m, c - du + dv, {0, 0});
            // The box centre lies behind each face, so stepping back along the normal gives a
            // valid inside point.
            Triangle(*m, a, b, d, -n);
            Triangle(*m, a, d, e, -n);
        }
    return m;
}

std::unique_ptr<Mesh> Sphere(float radius, int segments, int rings) {
    segments = AtLeast(segments, 3);
    rings = AtLeast(rings, 2);
    auto m = Empty();
    std::vector<uint32_t> starts;
    // Runs from the bottom pole to the top. The pole rings shrink to a point, so one triangle of
    // each pair there has practically no area.
    for (int r = 0; r <= rings; ++r) {
        float phi = glm::pi<float>() * r / rings;
        starts.push_back(Ring(*m, segments, radius * std::sin(phi), -radius * std::cos(phi), float(r) / rings));
    }
    for (int r = 0; r < rings; ++r) Strip(*m, starts[r], starts[r + 1], segments, glm::vec3(0));
    return m;
}

std::unique_ptr<Mesh> Capsule(float radius, float height, int segments, int capRings) {
    segments = AtLeast(segments, 3);
    capRings = AtLeast(capRings, 1);
    // Half the length of the straight part. Radius 0.5 and height 2 give 0.5; a height below twice
    // the radius gives 0, leaving a sphere taller than asked for.
    float half = std::max(height * 0.5f - radius, 0.0f);
    auto m = Empty();
    std::vector<uint32_t> starts;
    std::vector<float> centres;
    for (int r = 0; r <= capRings; ++r) {  // bottom cap, pole first
        float phi = glm::half_pi<float>() * r / capRings;
        starts.push_back(Ring(*m, segments, radius * std::sin(phi), -half - radius * std::cos(phi), 0));
        centres.push_back(-half);
    }
    for (int r = 0; r <= capRings; ++r) {  // top cap, equator first
        float phi = glm::half_pi<float>() * r / capRings;
        starts.push_back(Ring(*m, segments, radius * std::cos(phi), half + radius * std::sin(phi), 1));
        centres.push_back(half);
    }
    // Rows within a cap are oriented from that cap's centre. The row joining the two equators
    // forms the straight side and uses the midpoint, which is 0.
    for (size_t r = 0; r + 1 < starts.size(); ++r)
        Strip(*m, starts[r], starts[r + 1], segments, glm::vec3(0, (centres[r] + centres[r + 1]) * 0.5f, 0));
    return m;
}

std::unique_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    segments = AtLeast(segments, 3);
    float h = height * 0.5f;
    auto m = Empty();
    uint32_t low = Ring(*m, segments, radius, -h, 0), high = Ring(*m, segments, radius, h, 1);
    Strip(*m, low, high, segments, glm::vec3(0));
    // The caps get rings of their own, so their vertices are not shared with the side.
    uint32_t lowCap = Ring(*m, segments, radius, -h, 0), highCap = Ring(*m, segments, radius, h, 1);
    Fan(*m, lowCap, Vertex(*m, {0, -h, 0}, {0.5f, 0.5f}), segments, glm::vec3(0, h, 0));
    Fan(*m, highCap, Vertex(*m, {0, h, 0}, {0.5f, 0.5f}), segments, glm::vec3(0, -h, 0));
    return m;
}

std::unique_ptr<Mesh> Cone(float radius, float height, int segments) {
    segments = AtLeast(segments, 3);
    float h = height * 0.5f;
    auto m = Empty();
    uint32_t base = Ring(*m, segments, radius, -h, 0);
    // The side is a fan from the tip; the inside point sits on the axis between the base and the
    // middle.
    Fan(*m, base, Vertex(*m, {0, h, 0}, {0.5f, 1}), segments, glm::vec3(0, -h * 0.5f, 0));
    uint32_t cap = Ring(*m, segments, radius, -h, 0);
    Fan(*m, cap, Vertex(*m, {0, -h, 0}, {0.5f, 0.5f}), segments, glm::vec3(0, h, 0));
    return m;
}

std::unique_ptr<Mesh> Quad(glm::vec2 size) {
    auto m = Empty();
    glm::vec2 h = size * 0.5f;
    uint32_t a = Vertex(*m, {-h.x, -h.y, 0}, {0, 1}), b = Vertex(*m, {h.x, -h.y, 0}, {1, 1});
    uint32_t c = Vertex(*m, {h.x, h.y, 0}, {1, 0}), d = Vertex(*m, {-h.x, h.y, 0}, {0, 0});
    // The inside point is on the +z side, so the quad faces -z. As listed, a, b, c would face +z,
    // and Triangle swaps them.
    Triangle(*m, a, b, c, {0, 0, 1});
    Triangle(*m, a, c, d, {0, 0, 1});
    return m;
}

std::unique_ptr<Mesh> Plane(glm::vec2 size) {
    auto m = Empty();
    glm::vec2 h = size * 0.5f;
    uint32_t a = Vertex(*m, {-h.x, 0, -h.y}, {0, 1}), b = Vertex(*m, {h.x, 0, -h.y}, {1, 1});
    uint32_t c = Vertex(*m, {h.x, 0, h.y}, {1, 0}), d = Vertex(*m, {-h.x, 0, h.y}, {0, 0});
    // Inside is below, so the plane faces up (+y).
    Triangle(*m, a, b, c, {0, -1, 0});
    Triangle(*m, a, c, d, {0, -1, 0});
    return m;
}

std::unique_ptr<Mesh> Combine(const std::vector<MeshPart>& parts) {
    auto out = std::make_unique<Mesh>();
    bool anyBones = false;
    // Settled before any vertex is copied: once one part has bones, vertices of the others need an
    // entry too, or the bone list would be shorter than the positions.
    for (auto& p : parts) anyBones |= p.bone >= 0 || (p.mesh && !p.mesh->boneIndices.empty());
    for (auto& p : parts) {
        if (!p.mesh) continue;
        const Mesh& src = *p.mesh;
        uint32_t base = static_cast<uint32_t>(out->positions.size());
        // A mirroring part keeps its faces outward by reversing their corners.
        bool flip = glm::determinant(glm::mat3(p.transform)) < 0;
        // A part's own bone overrides the source's indices; without either, the vertex goes to
        // bone 0. Missing uvs become zero.
        for (size_t i = 0; i < src.positions.size(); ++i) {
            out->positions.push_back(glm::vec3(p.transform * glm::vec4(src.positions[i], 1)));
            out->uvs.push_back(i < src.uvs.size() ? src.uvs[i] : glm::vec2(0));
            if (anyBones)
                out->boneIndices.push_back(p.bone >= 0 ? uint16_t(p.bone)
                                                       : (i < src.boneIndices.size() ? src.boneIndices[i] : 0));
        }
        // All sub-meshes of the source land in the one the part names; a negative number means 0.
        int sub = std::max(p.subMesh, 0);
        if (out->subMeshes.size() <= size_t(sub)) out->subMeshes.resize(sub + 1);
        for (auto& list : src.subMeshes)
            for (size_t t = 0; t + 2 < list.size(); t += 3) {
                // Source indices count from the part's first vertex, so they shift by what was
                // already there: index 2 after 24 vertices becomes 26.
                uint32_t a = list[t] + base, b = list[t + 1] + base, c = list[t + 2] + base;
                if (flip) std::swap(b, c);
                out->subMeshes[sub].insert(out->subMeshes[sub].end(), {a, b, c});
            }
    }
    // Even with no usable parts the result has one sub-mesh, as the builders' meshes do.
    if (out->subMeshes.empty()) out->subMeshes.resize(1);
    return out;
}

}  // namespace Meshes

void RegisterBuiltinMeshes() {
    auto& reg = AssetRegistry::Get();
    reg.Add("Cube", Meshes::Box());
    reg.Add("Sphere", Meshes::Sphere());
    reg.Add("Capsule", Meshes::Capsule());
    reg.Add("Cylinder", Meshes::Cylinder());
    reg.Add("Cone", Meshes::Cone());
    reg.Add("Quad", Meshes::Quad());
    reg.Add("Plane", Meshes::Plane());
}

}  // namespace platform
