/*
 * Adds the vibration system to an engine once; a repeated call changes nothing.
 */
#include "platform/sdk/VibrationInstall.h"

#include "platform/sdk/VibrationSystem.h"

namespace platform {
void InstallVibration(Engine& engine) {
    if (engine.GetSystem<VibrationSystem>()) return;
    engine.AddSystem(std::make_unique<VibrationSystem>());
}
}  // namespace platform
