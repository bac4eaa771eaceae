#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/physics/PhysicMaterial.h"

/// Gives its object a fresh convex collider made from its own mesh when it is first activated
/// (props and pieces whose mesh differs from the collider they were made with).
class RedoMeshCollider : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<RedoMeshCollider>& f);

    /// Surface material of the rebuilt collider; may be empty.
    platform::Ref<platform::PhysicMaterial> physicMaterial;

    void Awake() override;
};

/// Registers RedoMeshCollider (for content). Idempotent.
void RegisterRedoMeshCollider();
