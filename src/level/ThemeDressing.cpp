#include "level/ThemeDressing.h"

#include <vector>

#include "level/ThemeIndex.h"
#include "level/ThemeSwitcher.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

void ThemeDressing::Awake() {
    std::vector<platform::Transform*> looks = transform().children();
    if (looks.empty()) return;
    const int keep = ThemeIndex(ThemeSwitcher::Theme, static_cast<int>(looks.size()));
    // The looks wait inactive in content, so none of them wakes before its theme is known; the
    // others go at the end of the frame.
    for (int i = 0; i < static_cast<int>(looks.size()); ++i)
        if (i != keep) platform::Destroy(&looks[i]->gameObject());
    looks[keep]->gameObject().SetActive(true);
}

void RegisterThemeDressing() { platform::TypeRegistry::Get().Register<ThemeDressing>("ThemeDressing"); }
