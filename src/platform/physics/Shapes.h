#pragma once
// Collider descriptions baked into Bullet shapes, with the exact geometry kept beside them for
// closest-point queries (Bullet's margins round corners; the game asks for true surfaces).
#include <LinearMath/btTransform.h>

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

class btCollisionShape;
class btTriangleIndexVertexArray;

namespace platform::detail {

/// The exact solid, in the shape's own frame.
struct ShapeGeom {
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    glm::vec3 halfExtents{0.5f};
    float radius = 0.5f;
    float halfLength = 0;  ///< capsule: half the length of the core segment
    int axis = 1;          ///< capsule axis
    bool triangles = false;
    std::vector<glm::vec3> vertices;
    std::vector<std::vector<int>> faces;  ///< hull polygons, indices into vertices
    std::vector<glm::vec4> planes;        ///< hull face planes: outward normal, offset
    std::vector<uint32_t> indices;        ///< triangle soup
};

/// A shape ready for the world: the Bullet shape, its frame in the collider's object frame, and
/// what it is made of.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<btVector3> meshVertices;
    std::vector<int> meshIndices;
    btTransform local = btTransform::getIdentity();
    ShapeGeom geom;
    float volume = 0;
};

/// Builds `desc` with the object's residual `residual` (scale and mirror). `onBody`: the collider
/// moves with a rigid body, so a triangle mesh becomes its hull. Null shape when there is nothing
/// to build (a mesh collider without geometry).
BuiltShape BuildShape(const ColliderShape& desc, const glm::mat3& residual, bool onBody);

/// The point of the solid closest to `p` (both in the shape frame); `p` when inside.
glm::vec3 ClosestPointInShape(const ShapeGeom& g, const glm::vec3& p);

}  // namespace platform::detail
