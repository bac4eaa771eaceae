#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"
#include "platform/render/Material.h"

/// Materials by theme, for a theme switcher's mesh renderer.
/// A data asset indexed by theme number modulo its length, so a short list repeats:
///   {"type": "MaterialContainer", "name": "...", "materials": [...]}
class MaterialContainer : public platform::Asset {
public:
    std::vector<platform::Ref<platform::Material>> materials;

    /// The entry for `theme`; the list must not be empty.
    const platform::Ref<platform::Material>& ForTheme(int theme) const;

    /// Reads the JSON description; bad keys and values, and an empty list, are reported through
    /// `ctx` with their JSON path.
    static std::unique_ptr<platform::Asset> Load(const platform::Json& j, platform::LoadContext& ctx,
                                                 const std::string& path);
};
