/*
 * Answers from the configuration whether there is an exit dialog, and passes requests to open
 * things to the current PublisherSystem. Without one nothing opens.
 */
#include "platform/sdk/PublisherPay.h"

#include "platform/sdk/PublisherConfig.h"
#include "platform/sdk/PublisherSystem.h"
#include "platform/sdk/SdkEvents.h"

namespace platform {

bool PublisherPay::HasExitDialog() {
    const bool has = PublisherConfig::Current().exitDialog;
    SdkEvents::Append("publisher.pay", "HasExitDialog", {{"answer", has}});
    return has;
}

void PublisherPay::OpenExitDialog() {
    if (PublisherSystem* s = PublisherSystem::Current()) s->OpenExitDialog();
}

void PublisherPay::OpenMoreGames() {
    // Recorded before the system is looked up, so the request is noted either way.
    SdkEvents::Append("publisher.pay", "OpenMoreGames");
    if (PublisherSystem* s = PublisherSystem::Current()) s->OpenPage("moreGames");
}

}  // namespace platform
