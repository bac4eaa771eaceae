/*
 * Serves one colour per theme, using the same index and list helpers as BackgroundContainer.
 */
#include "level/ColorContainer.h"

#include "level/ThemeIndex.h"

const platform::Color& ColorContainer::ForTheme(int theme) const {
    // Returns a reference into the vector, so it is valid only until colors is changed.
    return colors[ThemeIndex(theme, static_cast<int>(colors.size()))];
}

std::unique_ptr<platform::Asset> ColorContainer::Load(const platform::Json& j, platform::LoadContext& ctx,
                                                      const std::string& path) {
    auto container = std::make_unique<ColorContainer>();
    if (!LoadThemeList(j, "ColorContainer", "colors", container->colors, ctx, path)) return nullptr;
    return container;
}
