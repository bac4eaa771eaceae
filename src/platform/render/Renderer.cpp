/*
 * Keeps a process-wide list of enabled renderers and picks their materials. Each renderer
 * remembers its slot, so disabling swaps the last entry into the gap without a search, at the cost
 * of the list's order.
 */
#include "platform/render/Renderer.h"

#include "platform/core/TypeRegistry.h"

namespace platform {
namespace {
std::vector<Ref<Renderer>>& Registry() {
    static std::vector<Ref<Renderer>> list;
    return list;
}
}  // namespace

void Renderer::RegisterFields(Fields<Renderer>& f) {
    f.Add("materials", &Renderer::materials);
    f.Add("castShadows", &Renderer::castShadows);
    f.Add("receiveShadows", &Renderer::receiveShadows);
}

void Renderer::SetSharedMaterial(Material* material) {
    if (materials.empty()) materials.emplace_back(material);
    else materials.front() = Ref<Material>(material);
}

// With two materials, index 5 gives the second and -1 the first.
Material* Renderer::MaterialFor(int index) const {
    if (materials.empty()) return nullptr;
    size_t i = index < 0 ? 0 : std::min(size_t(index), materials.size() - 1);
    return materials[i].get();
}

void Renderer::OnEnable() {
    auto& r = Registry();
    registryIndex_ = r.size();
    r.emplace_back(this);
}

void Renderer::OnDisable() {
    auto& r = Registry();
    // Makes a second disable, or one with an outdated slot, do nothing.
    if (registryIndex_ >= r.size() || r[registryIndex_].get() != this) return;
    r[registryIndex_] = r.back();
    if (Renderer* moved = r[registryIndex_].get()) moved->registryIndex_ = registryIndex_;
    r.pop_back();
    // Comes last: when this renderer is the last entry, the line above the pop writes its slot
    // again.
    registryIndex_ = SIZE_MAX;
}

const std::vector<Renderer*>& Renderer::Enabled() {
    auto& r = Registry();
    // Shared by all callers and refilled on each call.
    static std::vector<Renderer*> out;
    out.clear();
    // An engine torn down without disabling (a test's end) leaves dead handles: drop them.
    for (size_t i = 0; i < r.size();) {
        if (Renderer* p = r[i].get()) {
            p->registryIndex_ = i;
            out.push_back(p);
            ++i;
            continue;
        }
        r[i] = r.back();
        r.pop_back();
    }
    return out;
}

}  // namespace platform
