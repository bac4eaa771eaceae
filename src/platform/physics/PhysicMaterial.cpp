/*
 * Describes a surface material's numbers as named fields and fills them from JSON, then limits
 * what was read.
 */
#include "platform/physics/PhysicMaterial.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace platform {

void PhysicMaterial::RegisterFields(Fields<PhysicMaterial>& f) {
    f.Add("dynamicFriction", &PhysicMaterial::dynamicFriction);
    f.Add("staticFriction", &PhysicMaterial::staticFriction);
    f.Add("bounciness", &PhysicMaterial::bounciness);
}

std::unique_ptr<Asset> PhysicMaterial::Load(const Json& j, LoadContext& ctx, const std::string& path) {
    auto m = std::make_unique<PhysicMaterial>();
    Fields<PhysicMaterial> f;
    RegisterFields(f);
    // The input is const, so a copy is trimmed: "type" and "name" belong to the asset entry and
    // are not among the registered fields.
    Json fields = j;
    fields.erase("type");
    fields.erase("name");
    LoadStructFields(f.list, m.get(), fields, ctx, path, "PhysicMaterial");
    // Out-of-range values would make the solver add energy; keep them physical.
    m->dynamicFriction = std::max(0.0f, m->dynamicFriction);
    m->staticFriction = std::max(0.0f, m->staticFriction);
    // A bounciness of 1.4 becomes 1 and -0.2 becomes 0, while friction has a lower bound only.
    m->bounciness = std::clamp(m->bounciness, 0.0f, 1.0f);
    return m;
}

}  // namespace platform
