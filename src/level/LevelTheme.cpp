#include "level/LevelTheme.h"

#include "level/ThemeSwitcher.h"
#include "platform/core/TypeRegistry.h"

void LevelTheme::RegisterFields(platform::Fields<LevelTheme>& f) { f.Add("theme", &LevelTheme::theme); }

// Awake runs before any switcher of the scene starts, so they all dress in this theme.
void LevelTheme::Awake() {
    if (!ThemeSwitcher::ChosenByFlow) ThemeSwitcher::Theme = theme;
}

void RegisterLevelTheme() { platform::TypeRegistry::Get().Register<LevelTheme>("LevelTheme"); }
