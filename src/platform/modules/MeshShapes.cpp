// Colliders built from mesh assets read their geometry from here, so that physics needs no render
// type and the renderer no physics one.
#include "platform/modules/EngineModules.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"

namespace platform {

void InstallMeshShapeSource() {
    MeshCollider::SetShapeSource([](const Asset& asset, MeshShapeData& out) {
        auto* mesh = dynamic_cast<const Mesh*>(&asset);
        if (!mesh) return false;
        out.vertices = mesh->positions;
        out.indices.clear();
        for (const auto& sub : mesh->subMeshes) out.indices.insert(out.indices.end(), sub.begin(), sub.end());
        return true;
    });
}

}  // namespace platform
