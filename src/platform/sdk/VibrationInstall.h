#pragma once

namespace platform {
class Engine;
/// The vibration plugin: recorded on desktop, SDL haptics where a device offers them.
void InstallVibration(Engine& engine);
}  // namespace platform
