#include "level/LevelArea.h"

#include "player/PlayerController.h"

void LevelArea::RegisterFields(platform::Fields<LevelArea>& f) {
    f.Add("startLocation", &LevelArea::startLocation);
    f.Add("endLocation", &LevelArea::endLocation);
    f.Add("finishArea", &LevelArea::finishArea);
    f.Add("numberOfEnemies", &LevelArea::numberOfEnemies);
}

void LevelArea::ActivateLevelArea(platform::Ref<PlayerController>) {}

void RegisterLevelArea() { platform::TypeRegistry::Get().Register<LevelArea>("LevelArea"); }
