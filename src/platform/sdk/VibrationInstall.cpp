#include "platform/sdk/VibrationInstall.h"

namespace platform {
void InstallVibration(Engine&) {}
}  // namespace platform
