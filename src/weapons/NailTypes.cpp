#include "weapons/NailTypes.h"

#include "platform/core/TypeRegistry.h"
#include "weapons/NailAction.h"
#include "weapons/NailController.h"

void RegisterNailTypes() {
    auto& registry = platform::TypeRegistry::Get();
    registry.Register<NailAction>("NailAction");
    registry.Register<NailController>("NailController");
}
