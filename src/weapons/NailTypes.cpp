#include "weapons/NailTypes.h"

#include "effects/NailAction.h"
#include "platform/core/TypeRegistry.h"
#include "weapons/NailController.h"
#include "weapons/NailVolley.h"

void RegisterNailTypes() {
    auto& registry = platform::TypeRegistry::Get();
    registry.Register<NailAction>("NailAction");
    registry.Register<NailController>("NailController");
    registry.Register<NailVolley>("NailVolley");
}
