#pragma once
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/render/Mesh.h"

namespace platform {

/// Holds the mesh that a MeshRenderer on the same object draws (and a mesh collider may use).
class MeshFilter : public Component {
public:
    Ref<Mesh> mesh;
    static void RegisterFields(Fields<MeshFilter>& f) { f.Add("mesh", &MeshFilter::mesh); }
    Mesh* sharedMesh() const { return mesh.get(); }
    void SetSharedMesh(Mesh* m) { mesh = Ref<Mesh>(m); }
};

}  // namespace platform
