#pragma once

namespace platform {
class Engine;
/// The local publisher SDK (core service: channel name; the rest comes later).
void InstallPublisher(Engine& engine);
}  // namespace platform
