#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

/// The theme a level is dressed in when it is loaded on its own (`--scene`, tests). In the
/// campaign the game flow picks the theme before the level loads and this one gives way.
class LevelTheme : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<LevelTheme>& f);

    int32_t theme = 0;

    void Awake() override;
};

/// Registers LevelTheme. Idempotent.
void RegisterLevelTheme();
