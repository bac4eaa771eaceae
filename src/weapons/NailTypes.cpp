/*
 * Makes the nail and the volley known to the type registry under their string names.
 */
#include "weapons/NailTypes.h"

#include "platform/core/TypeRegistry.h"
#include "weapons/NailController.h"
#include "weapons/NailVolley.h"

void RegisterNailTypes() {
    auto& registry = platform::TypeRegistry::Get();
    registry.Register<NailController>("NailController");
    registry.Register<NailVolley>("NailVolley");
}
