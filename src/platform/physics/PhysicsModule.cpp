/*
 * Hooks physics into the engine through static registries for component types, the timeline's body
 * factory and the material loader, which take no engine, and through one PhysicsWorld that the
 * given engine owns as a system.
 */
#include "platform/physics/PhysicsModule.h"

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TimelineBody.h"

namespace platform {

void RegisterPhysicsTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Register<Rigidbody>("Rigidbody");
    // Bases first: the concrete types copy their fields.
    r.Register<Collider>("Collider");
    r.Register<BoxCollider>("BoxCollider");
    r.Register<SphereCollider>("SphereCollider");
    r.Register<CapsuleCollider>("CapsuleCollider");
    r.Register<MeshCollider>("MeshCollider");
    // Joint comes before the two concrete joints for the same reason as Collider above.
    r.Register<Joint>("Joint");
    r.Register<FixedJoint>("FixedJoint");
    r.Register<CharacterJoint>("CharacterJoint");
}

void InstallPhysics(Engine& engine) {
    RegisterPhysicsTypes();
    Timeline::SetRigidbodyFactory(&TimelineBody::Make);
    Content::RegisterJsonAsset("PhysicMaterial", &PhysicMaterial::Load);
    // A second world would take over PhysicsWorld::Current(), as the constructor points it at the
    // newest one.
    if (engine.GetSystem<detail::PhysicsWorld>()) return;
    // The constructor also registers bodies, colliders and joints that are already awake, so
    // objects may exist before this call.
    engine.AddSystem(std::make_unique<detail::PhysicsWorld>());
}

}  // namespace platform
