#pragma once
#include "platform/physics/Joint.h"

namespace platform {

/// A ball joint with a cone of swing and a range of twist, for ragdoll limbs. `anchor` is a point
/// of its own object (object space); `axis` is the twist axis and `swingAxis` the axis of the
/// first swing limit, both in object space. Limits are in degrees; the twist range is
/// [lowTwistLimit, highTwistLimit], the swings are symmetric (0 to 180).
class CharacterJoint : public Joint {
public:
    glm::vec3 anchor{0};
    glm::vec3 axis{1, 0, 0};
    glm::vec3 swingAxis{0, 1, 0};
    float lowTwistLimit = -20;
    float highTwistLimit = 70;
    float swing1Limit = 40;
    float swing2Limit = 40;

    /// Call after changing the public fields of a joint already in the world.
    void ApplyLimits() { Changed(); }

    static void RegisterFields(Fields<CharacterJoint>& f);

protected:
    Anchor WorldAnchor() const override;
};

}  // namespace platform
