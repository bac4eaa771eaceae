/*
 * Runs the reaction installed on an object and registers its switch field.
 */
#include "effects/NailAction.h"

#include "platform/core/TypeRegistry.h"

void NailAction::DoHit() {
    if (OnHit) OnHit();
}

void NailAction::RegisterFields(platform::Fields<NailAction>& f) { f.Add("Active", &NailAction::Active); }
