#pragma once
// Conversions between glm and Bullet's linear maths.
#include <LinearMath/btTransform.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Frame.h"

namespace platform::detail {

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform ToBt(const glm::vec3& p, const glm::quat& q) { return btTransform(ToBt(q), ToBt(p)); }
/// The rigid part of a frame; the residual stays with the shapes.
inline btTransform ToBt(const Frame& f) { return ToBt(f.position, f.rotation); }

}  // namespace platform::detail
