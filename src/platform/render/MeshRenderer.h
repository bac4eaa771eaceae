#pragma once
#include "platform/render/Renderer.h"

namespace platform {

/// Draws the mesh of the MeshFilter on its object, sub-mesh i with material i.
class MeshRenderer : public Renderer {
public:
    static void RegisterFields(Fields<MeshRenderer>& f);
    void Submit(RenderQueue& queue) const override;
};

}  // namespace platform
