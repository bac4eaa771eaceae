#pragma once

namespace platform {
class Engine;
/// Adds the physics world (Bullet) to `engine`, registers the physics component types and the
/// PhysicMaterial asset, and installs the timeline's rigid-body wrapper. Idempotent per engine;
/// call it again for every new engine.
void InstallPhysics(Engine& engine);
/// Registers Rigidbody, the colliders and the joints with their fields. Idempotent.
void RegisterPhysicsTypes();
}  // namespace platform
