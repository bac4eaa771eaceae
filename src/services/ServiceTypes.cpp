/*
 * Gathers the registration of the service types in one call and ties their static state to the
 * process reset.
 */
#include "services/ServiceTypes.h"

#include "platform/core/ProcessState.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/PublisherAds.h"
#include "platform/sdk/PublisherCore.h"
#include "services/AdManager.h"
#include "services/DNZQManager.h"
#include "services/GAManager.h"
#include "services/SoundPlayer.h"

void RegisterServiceTypes() {
    RegisterSoundTypes();
    RegisterBridgeTypes();
    RegisterAdTypes();
    RegisterAnalyticsTypes();
    // The registrations above run on each call, but the reset handler is added once, or it would
    // run once per call.
    static bool once = false;
    if (once) return;
    once = true;
    platform::OnProcessReset([] {
        SoundPlayer::instance = {};
        // Lets the next player to wake build the names from its own clips.
        SoundPlayer::audioIds.reset();
        DNZQManager::instance = {};
        AdManager::instance = {};
        ResetAnalyticsSubscription();
        platform::Analytics::Reset();
        platform::ClearAdsOverride();
        platform::PublisherCore::ClearChannelOverride();
    });
}
