/*
 * Forwards the static advertisement calls to whichever PublisherSystem is current at that moment,
 * and falls back to false, an empty handle or no action when there is none. KindOf reads the
 * configuration instead, so it answers without a system. The override functions write a value that
 * is held apart from any current system, so it can be set before one exists.
 */
#include "platform/sdk/PublisherAds.h"

#include "platform/sdk/PublisherConfig.h"
#include "platform/sdk/PublisherSystem.h"
#include "platform/sdk/SdkEvents.h"

namespace platform {

const char* ToString(AdResult result) {
    switch (result) {
        case AdResult::NotReady: return "NotReady";
        case AdResult::Success: return "Success";
        case AdResult::Failed: return "Failed";
    }
    return "?";
}

bool PublisherAds::IsReady(const std::string& position) {
    PublisherSystem* s = PublisherSystem::Current();
    return s && s->IsReady(position);
}

AdKind PublisherAds::KindOf(const std::string& position) { return PublisherConfig::Current().Position(position).kind; }

void PublisherAds::Open(const std::string& position, AdCompletion done) {
    // Without a current system `done` is dropped uncalled, so a caller cannot count on it to
    // continue.
    if (PublisherSystem* s = PublisherSystem::Current()) s->Open(position, std::move(done));
}

bool PublisherAds::IsEnabled(const std::string& position, int level) {
    PublisherSystem* s = PublisherSystem::Current();
    return s && s->IsEnabled(position, level);
}

void PublisherAds::OpenNative(const std::string& position, Ref<RectTransform> area) {
    if (PublisherSystem* s = PublisherSystem::Current()) s->OpenNative(position, std::move(area));
}

void PublisherAds::Close(const std::string& position) {
    if (PublisherSystem* s = PublisherSystem::Current()) s->Close(position);
}

bool PublisherAds::IsOpen(const std::string& position) {
    PublisherSystem* s = PublisherSystem::Current();
    return s && s->IsOpen(position);
}

Ref<GameObject> PublisherAds::Panel(const std::string& position) {
    PublisherSystem* s = PublisherSystem::Current();
    return s ? s->Panel(position) : Ref<GameObject>();
}

bool SetAdsOverride(std::string_view value) {
    // The value is checked before anything is stored, so a refused word leaves an earlier override
    // in force. The match is exact: "Ready" is refused.
    if (value != "ready" && value != "none" && value != "fail") return false;
    PublisherSystem::Override() = std::string(value);
    // Before the SDK is installed the session's record has not started; the install notes it.
    if (PublisherSystem::Current()) SdkEvents::Append("publisher.ads", "Override", {{"outcome", std::string(value)}});
    return true;
}

void ClearAdsOverride() { PublisherSystem::Override().reset(); }

}  // namespace platform
