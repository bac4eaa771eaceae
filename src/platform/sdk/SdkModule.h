#pragma once

namespace platform {
class Engine;
/// Adds the local publisher SDK, analytics SDK and vibration plugin.
void InstallSdk(Engine& engine);
}  // namespace platform
