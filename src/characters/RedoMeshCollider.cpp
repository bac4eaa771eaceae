/*
 * Replaces the object's mesh collider in Awake with a convex one built from its mesh filter's
 * mesh.
 */
#include "characters/RedoMeshCollider.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"

void RedoMeshCollider::RegisterFields(platform::Fields<RedoMeshCollider>& f) {
    f.Add("physicMaterial", &RedoMeshCollider::physicMaterial);
}

void RedoMeshCollider::Awake() {
    // Removed at once, so the old collider is gone before the new one is added. This also happens
    // without a mesh filter, which leaves the object with no new collider.
    if (auto* old = gameObject().GetComponent<platform::MeshCollider>()) platform::DestroyImmediate(old);
    auto* filter = gameObject().GetComponent<platform::MeshFilter>();
    if (!filter) return;
    auto* collider = gameObject().AddComponent<platform::MeshCollider>();
    collider->SetConvex(true);
    collider->SetSharedMesh(platform::Ref<platform::Asset>(filter->sharedMesh()));
    if (physicMaterial) collider->SetMaterial(physicMaterial);
}

void RegisterRedoMeshCollider() { platform::TypeRegistry::Get().Register<RedoMeshCollider>("RedoMeshCollider"); }
