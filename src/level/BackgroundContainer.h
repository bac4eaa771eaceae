#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

/// Camera background colours by theme (the player sets the camera's when a level starts).
/// A data asset indexed by theme number modulo its length, so a short list repeats:
///   {"type": "BackgroundContainer", "name": "...", "colors": [...]}
class BackgroundContainer : public platform::Asset {
public:
    std::vector<platform::Color> colors;

    /// The entry for `theme`; the list must not be empty.
    const platform::Color& ForTheme(int theme) const;

    /// Reads the JSON description; bad keys and values, and an empty list, are reported through
    /// `ctx` with their JSON path.
    static std::unique_ptr<platform::Asset> Load(const platform::Json& j, platform::LoadContext& ctx,
                                                 const std::string& path);
};
