/*
 * Looks up a theme's background colour through ThemeIndex and fills the list from JSON with
 * LoadThemeList; a failed load returns null, so no partly filled container gets out.
 */
#include "level/BackgroundContainer.h"

#include "level/ThemeIndex.h"

const platform::Color& BackgroundContainer::ForTheme(int theme) const {
    return colors[ThemeIndex(theme, static_cast<int>(colors.size()))];
}

std::unique_ptr<platform::Asset> BackgroundContainer::Load(const platform::Json& j, platform::LoadContext& ctx,
                                                           const std::string& path) {
    auto container = std::make_unique<BackgroundContainer>();
    if (!LoadThemeList(j, "BackgroundContainer", "colors", container->colors, ctx, path)) return nullptr;
    return container;
}
