/*
 * Registers the marker's two locations, finish flag and enemy count as named fields; activating an
 * area has an empty body, so the call changes no state.
 */
#include "level/LevelArea.h"

#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

void LevelArea::RegisterFields(platform::Fields<LevelArea>& f) {
    f.Add("startLocation", &LevelArea::startLocation);
    f.Add("endLocation", &LevelArea::endLocation);
    f.Add("finishArea", &LevelArea::finishArea);
    f.Add("numberOfEnemies", &LevelArea::numberOfEnemies);
}

void LevelArea::ActivateLevelArea(platform::Ref<platform::Behaviour>) {}

void RegisterLevelArea() { platform::TypeRegistry::Get().Register<LevelArea>("LevelArea"); }
