/*
 * Checks a sound container's JSON and turns its "audio" list into clip references.
 */
#include "services/SfxContainer.h"

#include <nlohmann/json.hpp>

#include "platform/core/TypeRegistry.h"

std::unique_ptr<platform::Asset> SfxContainer::Load(const platform::Json& j, platform::LoadContext& ctx,
                                                    const std::string& path) {
    // An unknown key is reported but does not end the load, so one pass names them all.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "type" && it.key() != "name" && it.key() != "audio")
            ctx.Error(path + "/" + it.key(), "unknown field of SfxContainer");
    auto container = std::make_unique<SfxContainer>();
    // Without the list there is no container at all, unlike with an unknown key.
    if (!j.contains("audio")) {
        ctx.Error(path + "/audio", "expected the list of clips");
        return nullptr;
    }
    platform::FieldCodec<std::vector<platform::Ref<platform::AudioClip>>>::Load(j["audio"], container->audio, ctx,
                                                                                path + "/audio");
    return container;
}
