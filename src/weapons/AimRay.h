#pragma once
#include <glm/vec3.hpp>

#include "platform/physics/Collision.h"

/// The nearest collider along the ray within `maxDistance` that is not a trigger volume. Doorways,
/// finish lines and the like are air to a finger's aim and to a nail; false when nothing solid is hit.
bool RaycastSolid(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, platform::RaycastHit& hit);
