#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

/// An inert marker for a section of a level (its object is tagged "Level Area"). It counts the
/// enemies it is told about; level progress is decided by the path nodes, never by areas.
class LevelArea : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<LevelArea>& f);

    platform::Ref<platform::Transform> startLocation;
    platform::Ref<platform::Transform> endLocation;
    bool finishArea = false;

    platform::Ref<platform::Behaviour> player;  ///< never set by the game
    bool active = false;
    int numberOfEnemies = 0;

    void IncreaseEnemyCount() { ++numberOfEnemies; }
    void DecreaseEnemyCount() { --numberOfEnemies; }
    /// Has no effect on the game.
    void ActivateLevelArea(platform::Ref<platform::Behaviour> newPlayer);
    /// Has no effect on the game.
    void AreaComplete() {}
};

/// Registers LevelArea. Idempotent.
void RegisterLevelArea();
