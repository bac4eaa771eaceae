#pragma once
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/Renderer.h"

namespace platform {

/// Draws the mesh of the MeshFilter on its object, sub-mesh i with material i.
class MeshRenderer : public Renderer {
public:
    static void RegisterFields(Fields<MeshRenderer>& f);
    void Submit(RenderQueue& queue) const override;

private:
    /// The filter on this object, found once.
    mutable Ref<MeshFilter> filter_;
    /// The mesh's bounds in the world, worked out again only when it or the transform changed.
    mutable WorldBounds bounds_;
    mutable uint64_t boundsMesh_ = 0, boundsMeshVersion_ = 0, boundsTransformVersion_ = 0;
};

}  // namespace platform
