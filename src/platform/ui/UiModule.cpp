#include "platform/ui/UiModule.h"

namespace platform {
void InstallUi(Engine&) {}
}  // namespace platform
