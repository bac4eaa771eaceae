/*
 * Registers just Joint's fields and keeps its default anchor, the object's pose.
 */
#include "platform/physics/FixedJoint.h"

#include "platform/core/TypeRegistry.h"

namespace platform {

void FixedJoint::RegisterFields(Fields<FixedJoint>& f) { f.Inherit<Joint>(TypeRegistry::Get().FieldsOf<Joint>()); }

}  // namespace platform
