#include "platform/sdk/PublisherAds.h"

namespace platform {

const char* ToString(AdResult result) {
    switch (result) {
        case AdResult::NotReady: return "NotReady";
        case AdResult::Success: return "Success";
        case AdResult::Failed: return "Failed";
    }
    return "?";
}

bool PublisherAds::IsReady(const std::string&) { return false; }
AdKind PublisherAds::KindOf(const std::string&) { return AdKind::Rewarded; }
void PublisherAds::Open(const std::string&, AdCompletion) {}
bool PublisherAds::IsEnabled(const std::string&, int) { return false; }
void PublisherAds::OpenNative(const std::string&, Ref<RectTransform>) {}
void PublisherAds::Close(const std::string&) {}
bool PublisherAds::IsOpen(const std::string&) { return false; }
Ref<GameObject> PublisherAds::Panel(const std::string&) { return {}; }
bool SetAdsOverride(std::string_view) { return false; }
void ClearAdsOverride() {}

}  // namespace platform
