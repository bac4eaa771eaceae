/*
 * Reads a list of materials from JSON and hands out the entry a theme number maps to.
 */
#include "level/MaterialContainer.h"

#include "level/ThemeIndex.h"

const platform::Ref<platform::Material>& MaterialContainer::ForTheme(int theme) const {
    return materials[ThemeIndex(theme, static_cast<int>(materials.size()))];
}

std::unique_ptr<platform::Asset> MaterialContainer::Load(const platform::Json& j, platform::LoadContext& ctx,
                                                         const std::string& path) {
    auto container = std::make_unique<MaterialContainer>();
    // On failure the partly filled container is destroyed and the caller gets null.
    if (!LoadThemeList(j, "MaterialContainer", "materials", container->materials, ctx, path)) return nullptr;
    return container;
}
