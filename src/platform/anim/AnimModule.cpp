#include "platform/anim/AnimModule.h"

namespace platform {
void InstallAnimation(Engine&) {}
}  // namespace platform
