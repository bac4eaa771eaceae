#include "platform/sdk/PublisherInstall.h"

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/sdk/PublisherConfig.h"
#include "platform/sdk/PublisherCore.h"
#include "platform/sdk/PublisherSystem.h"
#include "platform/sdk/SdkEvents.h"
#include "platform/sdk/SdkPreview.h"
#include "platform/sdk/SdkTexts.h"

namespace platform {

void InstallPublisher(Engine& engine) {
    static bool loaderRegistered = false;
    if (!loaderRegistered) {
        loaderRegistered = true;
        Content::RegisterJsonAsset("SdkTexts", &SdkTexts::Load);
        TypeRegistry::Get().Register<SdkPreview>("SdkPreview");
    }
    if (!engine.GetSystem<PublisherSystem>()) engine.AddSystem(std::make_unique<PublisherSystem>());
    if (const auto& forced = PublisherSystem::Override())
        SdkEvents::Append("publisher.ads", "Override", {{"outcome", *forced}});
    // Read the configuration now, so that a bad file is reported at start-up rather than at the
    // first channel test somewhere in a level.
    PublisherCore::Reload();
    PublisherConfig::Current();
    Log::Debug("Publisher SDK channel: \"" + PublisherCore::ChannelName() + "\"");
}

}  // namespace platform
