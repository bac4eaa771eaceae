#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"
#include "platform/render/Mesh.h"

/// Meshes by theme, for a theme switcher's mesh filter or skinned mesh renderer.
/// A data asset indexed by theme number modulo its length, so a short list repeats:
///   {"type": "MeshContainer", "name": "...", "geometry": [...]}
class MeshContainer : public platform::Asset {
public:
    std::vector<platform::Ref<platform::Mesh>> geometry;

    /// The entry for `theme`; the list must not be empty.
    const platform::Ref<platform::Mesh>& ForTheme(int theme) const;

    /// Reads the JSON description; bad keys and values, and an empty list, are reported through
    /// `ctx` with their JSON path.
    static std::unique_ptr<platform::Asset> Load(const platform::Json& j, platform::LoadContext& ctx,
                                                 const std::string& path);
};
