#include "platform/render/RenderModule.h"

namespace platform {
void InstallRender(Engine&, const RenderOptions&) {}
}  // namespace platform
