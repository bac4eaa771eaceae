/*
 * Builds the world frame of a ball joint from two object-space axes that need be neither unit
 * length nor perpendicular. Joint's pose capture calls WorldAnchor and stores the result relative
 * to both bodies.
 */
#include "platform/physics/CharacterJoint.h"

#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Frame.h"

namespace platform {

Joint::Anchor CharacterJoint::WorldAnchor() const {
    const Transform& t = transform();
    glm::vec3 x = t.TransformVector(axis);
    glm::vec3 y = t.TransformVector(swingAxis);
    // A zero axis has no direction and normalizing it would give NaN, so the object's own x axis
    // stands in.
    if (glm::length(x) < 1e-6f) x = t.TransformVector({1, 0, 0});
    x = glm::normalize(x);
    // Takes out the part of y along x: x = (1, 0, 0) and y = (1, 1, 0) leave (0, 1, 0).
    y -= glm::dot(y, x) * x;
    if (glm::length(y) < 1e-6f) {
        // A swing axis parallel to the twist axis leaves nothing. World up replaces it, or world x
        // when the twist axis is within about 26 degrees of vertical.
        glm::vec3 any = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        y = any - glm::dot(any, x) * x;
    }
    y = glm::normalize(y);
    // Twist about x, the first swing about y (the swing axis), the second about z.
    glm::mat3 basis(x, y, glm::cross(x, y));
    return {t.TransformPoint(anchor), glm::normalize(glm::quat_cast(basis))};
}

void CharacterJoint::RegisterFields(Fields<CharacterJoint>& f) {
    f.Inherit<Joint>(TypeRegistry::Get().FieldsOf<Joint>());
    f.Add("anchor", &CharacterJoint::anchor);
    f.Add("axis", &CharacterJoint::axis);
    f.Add("swingAxis", &CharacterJoint::swingAxis);
    f.Add("lowTwistLimit", &CharacterJoint::lowTwistLimit);
    f.Add("highTwistLimit", &CharacterJoint::highTwistLimit);
    f.Add("swing1Limit", &CharacterJoint::swing1Limit);
    f.Add("swing2Limit", &CharacterJoint::swing2Limit);
}

}  // namespace platform
