#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Asset.h"
#include "platform/core/Fields.h"

/// The sound player's clips, in the order the sound names are looked up. A data asset:
///   {"type": "SfxContainer", "name": "sfx", "audio": ["mousedown", "buy", ...]}
/// each entry naming a clip (a generated WAV file).
class SfxContainer : public platform::Asset {
public:
    std::vector<platform::Ref<platform::AudioClip>> audio;

    /// Reads the JSON description; clip names resolve once the file's assets are all read.
    /// Bad keys and values are reported through `ctx` with their JSON path.
    static std::unique_ptr<platform::Asset> Load(const platform::Json& j, platform::LoadContext& ctx,
                                                 const std::string& path);
};
