#pragma once
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"

namespace platform {

/// Surface properties of a collider, an asset of content/assets:
///   {"type": "PhysicMaterial", "name": "rubber", "dynamicFriction": 0.8, "bounciness": 0.6}
/// Two touching surfaces use the average of their values. The solver knows one friction
/// coefficient, so `staticFriction` is kept for content but the dynamic one is used.
class PhysicMaterial : public Asset {
public:
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    /// 0: no bounce, 1: no loss.
    float bounciness = 0;

    static void RegisterFields(Fields<PhysicMaterial>& f);
    /// The content loader of the "PhysicMaterial" asset type.
    static std::unique_ptr<Asset> Load(const Json& j, LoadContext& ctx, const std::string& path);
};

}  // namespace platform
