/*
 * Fills a mesh list from the JSON key "geometry" and looks meshes up by theme number.
 */
#include "level/MeshContainer.h"

#include "level/ThemeIndex.h"

// The reference points into the list, so resizing the list can leave it dangling.
const platform::Ref<platform::Mesh>& MeshContainer::ForTheme(int theme) const {
    return geometry[ThemeIndex(theme, static_cast<int>(geometry.size()))];
}

std::unique_ptr<platform::Asset> MeshContainer::Load(const platform::Json& j, platform::LoadContext& ctx,
                                                     const std::string& path) {
    auto container = std::make_unique<MeshContainer>();
    if (!LoadThemeList(j, "MeshContainer", "geometry", container->geometry, ctx, path)) return nullptr;
    return container;
}
