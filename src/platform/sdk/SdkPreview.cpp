/*
 * Opens the configured advertisements in list order when the scene starts, then at most one dialog
 * or page, which goes straight to PublisherSystem.
 */
#include "platform/sdk/SdkPreview.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/sdk/PublisherAds.h"
#include "platform/sdk/PublisherSystem.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void SdkPreview::RegisterFields(Fields<SdkPreview>& f) {
    f.Add("ads", &SdkPreview::ads);
    f.Add("page", &SdkPreview::page);
}

void SdkPreview::Start() {
    for (const auto& position : ads) {
        // Natives need an area to fill, so they get this object's own rectangle; the cast gives
        // null if the object has a plain Transform.
        if (PublisherAds::KindOf(position) == AdKind::Native)
            PublisherAds::OpenNative(position, Ref<RectTransform>(dynamic_cast<RectTransform*>(&transform())));
        else PublisherAds::Open(position);
    }
    PublisherSystem* s = PublisherSystem::Current();
    if (!s || page.empty()) return;
    if (page == "exitDialog") s->OpenExitDialog();
    else s->OpenPage(page);
}

}  // namespace platform
