#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/render/Material.h"

namespace platform {

class RenderQueue;

/// Base of everything that draws: materials (one per sub-mesh), a per-renderer property block,
/// and the enabled flag. A renderer draws while it is enabled and its object is active.
class Renderer : public Component {
public:
    /// One material per sub-mesh; a sub-mesh beyond the list reuses the last one.
    std::vector<Ref<Material>> materials;
    /// Whether it darkens what lies behind it from the light (particles never do), and whether
    /// shadows darken it.
    bool castShadows = true;
    bool receiveShadows = true;

    static void RegisterFields(Fields<Renderer>& f);

    /// The first material, or null.
    Material* sharedMaterial() const { return materials.empty() ? nullptr : materials.front().get(); }
    /// Replaces the first material (adds one when there is none).
    void SetSharedMaterial(Material* material);
    /// A copy of the list; change it and hand it back with SetSharedMaterials.
    std::vector<Ref<Material>> sharedMaterials() const { return materials; }
    void SetSharedMaterials(std::vector<Ref<Material>> list) { materials = std::move(list); }
    /// The material of sub-mesh `index` (the last one when the list is shorter), or null.
    Material* MaterialFor(int index) const;

    /// Replaces this renderer's overrides with a copy of `block`; other renderers that share the
    /// material are not affected. An empty block removes the overrides.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    /// Copies this renderer's overrides into `block` (empty when there are none).
    void GetPropertyBlock(MaterialPropertyBlock& block) const { block = block_; }
    bool HasPropertyBlock() const { return !block_.isEmpty(); }
    /// Null when there are no overrides. Transient: do not keep.
    const MaterialPropertyBlock* propertyBlock() const { return block_.isEmpty() ? nullptr : &block_; }

    void OnEnable() final;
    void OnDisable() final;

    /// For the renderer: advances time-dependent state (particles, trails) by `deltaTime` seconds.
    virtual void Advance(float /*deltaTime*/) {}
    /// For the renderer: adds what this renderer draws this frame.
    virtual void Submit(RenderQueue& queue) const = 0;
    /// Light and air (particles, trails) never cast shadows, whatever `castShadows` says.
    virtual bool castsNoShadowEver() const { return false; }

    /// Every renderer that is enabled on an active object, in no particular order. Transient: the
    /// list is refilled by the next call.
    static const std::vector<Renderer*>& Enabled();

private:
    MaterialPropertyBlock block_;
    size_t registryIndex_ = SIZE_MAX;
};

}  // namespace platform
