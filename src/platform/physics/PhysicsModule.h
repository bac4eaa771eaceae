#pragma once

namespace platform {
class Engine;
/// Adds the physics world (Bullet) and registers the physics component types.
void InstallPhysics(Engine& engine);
}  // namespace platform
