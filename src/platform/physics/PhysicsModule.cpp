#include "platform/physics/PhysicsModule.h"

namespace platform {
void InstallPhysics(Engine&) {}
}  // namespace platform
