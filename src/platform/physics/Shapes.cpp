/*
 * Turns a collider description into a Bullet shape and, beside it, the exact geometry that
 * closest-point queries use. BuildShape picks a builder by kind, and the builder fills one
 * BuiltShape. Boxes, spheres and capsules are centred on their own origin, with their offset in
 * out.local; mesh points keep their place in the object frame and out.local stays identity.
 * ClosestPointInShape reads only the ShapeGeom, so a builder must keep it in agreement with the
 * Bullet shape.
 */
#include "platform/physics/Shapes.h"

#include <LinearMath/btConvexHullComputer.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletMath.h"
#include "platform/physics/MeshCollider.h"

namespace platform::detail {
namespace {

// Floor for half extents, radii and hull bounds, so that a zero size or scale still gives a solid
// of some thickness and a volume above zero.
constexpr float kMinExtent = 1e-4f;
constexpr float kHullMargin = 0.02f;

// The length of a column is the scale along that object axis. Signs are lost: a residual with
// diagonal (2, -3, 1) gives (2, 3, 1), so mirroring has to be handled elsewhere.
glm::vec3 AxisScales(const glm::mat3& residual) {
    return {glm::length(residual[0]), glm::length(residual[1]), glm::length(residual[2])};
}

void BuildBox(const ColliderShape& d, const glm::mat3& residual, BuiltShape& out) {
    // Size (2, 0, 4) at unit scale gives half extents (1, 0.0001, 2).
    glm::vec3 half = glm::max(glm::abs(d.size * AxisScales(residual)) * 0.5f, glm::vec3(kMinExtent));
    out.shape = std::make_unique<btBoxShape>(ToBt(half));
    out.geom.kind = ColliderShape::Kind::Box;
    out.geom.halfExtents = half;
    // The centre goes through the full residual, unlike the size, so a mirrored object also
    // mirrors the offset.
    out.local.setOrigin(ToBt(residual * d.center));
    out.volume = 8 * half.x * half.y * half.z;
}

void BuildSphere(const ColliderShape& d, const glm::mat3& residual, BuiltShape& out) {
    glm::vec3 s = AxisScales(residual);
    // A sphere cannot be stretched, so the largest axis wins: radius 0.5 under scale (1, 3, 2)
    // becomes 1.5.
    float r = std::max(std::abs(d.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
    out.shape = std::make_unique<btSphereShape>(r);
    out.geom.kind = ColliderShape::Kind::Sphere;
    out.geom.radius = r;
    out.local.setOrigin(ToBt(residual * d.center));
    out.volume = 4.18879f * r * r * r;
}

void BuildCapsule(const ColliderShape& d, const glm::mat3& residual, BuiltShape& out) {
    glm::vec3 s = AxisScales(residual);
    int k = d.direction;
    // The two axes across the capsule, wrapping round: for k = 1 they are 2 and 0. The larger one
    // scales the radius.
    float across = std::max(s[(k + 1) % 3], s[(k + 2) % 3]);
    float r = std::max(std::abs(d.radius) * across, kMinExtent);
    // The height includes both caps, while Bullet takes only the distance between the cap centres.
    // Radius 0.5 and height 2 give a core of 1; height 0.6 gives 0, which leaves a sphere.
    float core = std::max(std::abs(d.height) * s[k] - 2 * r, 0.0f);
    if (k == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, core);
    else if (k == 2) out.shape = std::make_unique<btCapsuleShapeZ>(r, core);
    else out.shape = std::make_unique<btCapsuleShape>(r, core);
    out.geom.kind = ColliderShape::Kind::Capsule;
    out.geom.radius = r;
    out.geom.halfLength = core * 0.5f;
    out.geom.axis = k;
    out.local.setOrigin(ToBt(residual * d.center));
    out.volume = 3.14159265f * r * r * core + 4.18879f * r * r * r;
}

// Packs the points as consecutive floats, because BuildHull passes a stride of exactly three
// floats.
std::vector<float> Coordinates(const std::vector<glm::vec3>& points) {
    std::vector<float> xyz;
    xyz.reserve(points.size() * 3);
    for (const glm::vec3& p : points) xyz.insert(xyz.end(), {p.x, p.y, p.z});
    return xyz;
}

// Faces of the exact hull, each wound so that its plane's normal points outwards.
void HullFaces(const btConvexHullComputer& hull, ShapeGeom& g) {
    g.vertices.clear();
    for (int i = 0; i < hull.vertices.size(); ++i) g.vertices.push_back(ToGlm(hull.vertices[i]));
    // The mean of the vertices lies within the hull, so it can tell the outer side of a face from
    // the inner one.
    glm::vec3 centroid(0);
    for (const glm::vec3& v : g.vertices) centroid += v;
    if (!g.vertices.empty()) centroid /= static_cast<float>(g.vertices.size());
    for (int f = 0; f < hull.faces.size(); ++f) {
        std::vector<int> poly;
        const btConvexHullComputer::Edge* start = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* e = start;
        // Walks the ring of edges round the face. The size check ends the walk even if the ring
        // never comes back to its start.
        do {
            poly.push_back(e->getTargetVertex());
            e = e->getNextEdgeOfFace();
        } while (e != start && poly.size() <= g.vertices.size());
        if (poly.size() < 3) continue;
        // Newell's sum over the edges. It does not depend on one corner, so collinear points do no
        // harm, and its length is twice the polygon's area: a unit square gives 2.
        glm::vec3 n(0);
        for (size_t i = 0; i < poly.size(); ++i) {
            const glm::vec3& a = g.vertices[static_cast<size_t>(poly[i])];
            const glm::vec3& b = g.vertices[static_cast<size_t>(poly[(i + 1) % poly.size()])];
            n += glm::vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
        }
        float len = glm::length(n);
        // A face with almost no area has no usable direction and is left out.
        if (len < 1e-12f) continue;
        n /= len;
        const glm::vec3& p0 = g.vertices[static_cast<size_t>(poly[0])];
        if (glm::dot(n, p0 - centroid) < 0) {
            n = -n;
            std::reverse(poly.begin(), poly.end());
        }
        g.faces.push_back(std::move(poly));
        // With this offset, dot(n, x) - w is the signed distance of x from the face, positive
        // outside. p0 refers into g.vertices, so moving poly away does not affect it.
        g.planes.emplace_back(n, glm::dot(n, p0));
    }
}

// Computes two hulls: the exact one goes into the geometry, the shrunk one into Bullet. Returns
// false, with no shape set, when the points give no hull vertices.
bool BuildHull(const std::vector<glm::vec3>& points, BuiltShape& out) {
    std::vector<float> xyz = Coordinates(points);
    btConvexHullComputer exact;
    exact.compute(xyz.data(), 3 * sizeof(float), static_cast<int>(points.size()), 0, 0);
    if (exact.vertices.size() == 0) return false;
    out.geom.kind = ColliderShape::Kind::Mesh;
    HullFaces(exact, out.geom);
    // Bullet rounds a hull by its margin; shrinking it by that much first keeps the surface where
    // the mesh is.
    btConvexHullComputer shrunk;
    // The shrink is capped at a quarter of the hull's inner radius, and the amount applied comes
    // back: an inner radius of 0.04 allows 0.01, not 0.02. A hull too thin to shrink falls back to
    // the exact points with a small margin.
    btScalar by = shrunk.compute(xyz.data(), 3 * sizeof(float), static_cast<int>(points.size()), kHullMargin, 0.25f);
    const btConvexHullComputer& use = by > 0 && shrunk.vertices.size() >= 4 ? shrunk : exact;
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false skips the bounds update for each point, so recalcLocalAabb must follow the
    // loop.
    for (int i = 0; i < use.vertices.size(); ++i) hull->addPoint(use.vertices[i], false);
    hull->recalcLocalAabb();
    hull->setMargin(&use == &shrunk ? by : btScalar(0.005));
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& v : out.geom.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // The recorded volume is that of the bounding box, at least as large as the hull itself.
    glm::vec3 e = glm::max(hi - lo, glm::vec3(kMinExtent));
    out.volume = e.x * e.y * e.z;
    out.shape = std::move(hull);
    return true;
}

bool BuildTriangles(const MeshShapeData& mesh, const std::vector<glm::vec3>& points, BuiltShape& out) {
    if (mesh.indices.empty()) return false;
    // Bullet reads these arrays in place through the pointers taken below. They must be complete
    // before that, and must stay unchanged for as long as the shape lives.
    for (const glm::vec3& p : points) out.meshVertices.push_back(ToBt(p));
    for (uint32_t i : mesh.indices) out.meshIndices.push_back(static_cast<int>(i));
    btIndexedMesh part;
    // The division drops an incomplete last triangle: 7 indices make 2 triangles.
    part.m_numTriangles = static_cast<int>(out.meshIndices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(out.meshIndices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(out.meshVertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(out.meshVertices.data());
    // The stride steps over btVector3's fourth component. PHY_FLOAT below holds only while
    // btScalar is a float.
    part.m_vertexStride = sizeof(btVector3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    out.meshArray = std::make_unique<btTriangleIndexVertexArray>();
    out.meshArray->addIndexedMesh(part, PHY_INTEGER);
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshArray.get(), true);
    out.geom.kind = ColliderShape::Kind::Mesh;
    out.geom.triangles = true;
    out.geom.vertices = points;
    out.geom.indices = mesh.indices;
    return true;
}

void BuildMesh(const ColliderShape& d, const glm::mat3& residual, bool onBody, BuiltShape& out) {
    if (!d.mesh || d.mesh->vertices.empty()) return;
    // The whole residual goes into the points: a mirrored transform mirrors the mesh.
    std::vector<glm::vec3> points;
    points.reserve(d.mesh->vertices.size());
    for (const glm::vec3& p : d.mesh->vertices) points.push_back(residual * p);
    // BuildTriangles gives up before it writes to out, so the hull then starts from an untouched
    // result. This happens when the mesh has vertices but no indices.
    if (!d.convex && !onBody && BuildTriangles(*d.mesh, points, out)) return;
    BuildHull(points, out);
}

glm::vec3 ClosestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // A capsule without a core gives a segment of length zero; t = 0 then avoids the division.
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

// Ericson, Real-Time Collision Detection 5.1.5.
glm::vec3 ClosestOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // Tests the corner and edge regions first and leaves the interior for last. With a = (0,0,0),
    // b = (4,0,0), c = (0,4,0) and p = (1,-2,0), d1 is 4, d3 is -12 and vc is -128, so edge ab
    // answers with t = 4/16, the point (1,0,0).
    glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    glm::vec3 bp = p - b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    glm::vec3 cp = p - c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

glm::vec3 ClosestOnHull(const ShapeGeom& g, const glm::vec3& p) {
    bool inside = true;
    for (const glm::vec4& pl : g.planes)
        if (glm::dot(glm::vec3(pl), p) - pl.w > 1e-6f) inside = false;
    // Without planes the loop above leaves inside true, which would count every point as inside;
    // hence the second test.
    if (inside && !g.planes.empty()) return p;
    glm::vec3 best = g.vertices.empty() ? p : g.vertices[0];
    float bestD = glm::dot(best - p, best - p);
    // Fan-triangulated faces: the closest point of the surface is the closest of its triangles.
    for (const std::vector<int>& f : g.faces) {
        const glm::vec3& a = g.vertices[static_cast<size_t>(f[0])];
        // A face with five corners gives three triangles, all sharing corner f[0]. This works
        // because hull faces are convex.
        for (size_t i = 1; i + 1 < f.size(); ++i) {
            glm::vec3 q = ClosestOnTriangle(p, a, g.vertices[static_cast<size_t>(f[i])],
                                            g.vertices[static_cast<size_t>(f[i + 1])]);
            float d = glm::dot(q - p, q - p);
            if (d < bestD) {
                bestD = d;
                best = q;
            }
        }
    }
    return best;
}

// Treats the mesh as a surface without an interior, so the result lies on a triangle. Without
// triangles p comes back unchanged.
glm::vec3 ClosestOnTriangles(const ShapeGeom& g, const glm::vec3& p) {
    glm::vec3 best = p;
    float bestD = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        glm::vec3 q =
            ClosestOnTriangle(p, g.vertices[g.indices[i]], g.vertices[g.indices[i + 1]], g.vertices[g.indices[i + 2]]);
        float d = glm::dot(q - p, q - p);
        if (d < bestD) {
            bestD = d;
            best = q;
        }
    }
    return best;
}

}  // namespace

BuiltShape BuildShape(const ColliderShape& desc, const glm::mat3& residual, bool onBody) {
    BuiltShape out;
    switch (desc.kind) {
        case ColliderShape::Kind::Box: BuildBox(desc, residual, out); break;
        case ColliderShape::Kind::Sphere: BuildSphere(desc, residual, out); break;
        case ColliderShape::Kind::Capsule: BuildCapsule(desc, residual, out); break;
        case ColliderShape::Kind::Mesh: BuildMesh(desc, residual, onBody, out); break;
    }
    return out;
}

glm::vec3 ClosestPointInShape(const ShapeGeom& g, const glm::vec3& p) {
    switch (g.kind) {
        case ColliderShape::Kind::Box: return glm::clamp(p, -g.halfExtents, g.halfExtents);
        case ColliderShape::Kind::Sphere: {
            float len = glm::length(p);
            // The builders keep the radius above zero, so a length of zero takes the first branch
            // and never reaches the division.
            return len <= g.radius ? p : p * (g.radius / len);
        }
        case ColliderShape::Kind::Capsule: {
            glm::vec3 a(0), b(0);
            a[g.axis] = -g.halfLength;
            b[g.axis] = g.halfLength;
            glm::vec3 q = ClosestOnSegment(a, b, p);
            glm::vec3 d = p - q;
            float len = glm::length(d);
            return len <= g.radius ? p : q + d * (g.radius / len);
        }
        case ColliderShape::Kind::Mesh: return g.triangles ? ClosestOnTriangles(g, p) : ClosestOnHull(g, p);
    }
    return p;
}

}  // namespace platform::detail
