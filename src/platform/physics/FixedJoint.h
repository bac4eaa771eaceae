#pragma once
#include "platform/physics/Joint.h"

namespace platform {

/// Holds its body rigidly to the connected body (or to the world).
class FixedJoint : public Joint {
public:
    static void RegisterFields(Fields<FixedJoint>& f);
};

}  // namespace platform
