/*
 * Registers the effect components by name with the shared type registry, some directly and others
 * through a function of their own.
 */
#include "effects/EffectTypes.h"

#include "effects/BurnParticle.h"
#include "effects/DangerController.h"
#include "effects/EffectSound.h"
#include "effects/ExplosionParticle.h"
#include "effects/ExplosiveBarrel.h"
#include "effects/Hazard.h"
#include "effects/HideNearCamera.h"
#include "effects/NailAction.h"
#include "effects/PinSway.h"
#include "platform/core/TypeRegistry.h"

void RegisterEffectTypes() {
    auto& registry = platform::TypeRegistry::Get();
    registry.Register<ExplosiveBarrel>("ExplosiveBarrel");
    registry.Register<ExplosionParticle>("ExplosionParticle");
    registry.Register<Hazard>("Hazard");
    registry.Register<DangerController>("DangerController");
    registry.Register<BurnParticle>("BurnParticle");
    registry.Register<NailAction>("NailAction");
    RegisterPinSway();
    RegisterHideNearCamera();
    // EffectSound and HideNearCamera keep their registered name in their own source files, so a
    // change of that name belongs there, not here.
    RegisterEffectSound();
}
