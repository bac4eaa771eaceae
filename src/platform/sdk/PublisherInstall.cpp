#include "platform/sdk/PublisherInstall.h"

#include "platform/core/Log.h"
#include "platform/sdk/PublisherCore.h"

namespace platform {

void InstallPublisher(Engine&) {
    // Read the configuration now, so that a bad file is reported at start-up rather than at the
    // first channel test somewhere in a level.
    PublisherCore::Reload();
    Log::Debug("Publisher SDK channel: \"" + PublisherCore::ChannelName() + "\"");
}

}  // namespace platform
