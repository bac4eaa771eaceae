#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

namespace platform {

/// Opens SDK panels when its scene starts, so that their look can be checked on screen:
///   {"type": "SdkPreview", "ads": ["banner", "level_win_mfzs"], "page": "privacy"}
class SdkPreview : public Behaviour {
public:
    /// Positions to open, in order (natives fill this object's rectangle).
    std::vector<std::string> ads;
    /// A page to open ("agreement", "privacy", "moreGames"), "exitDialog", or nothing.
    std::string page;

    static void RegisterFields(Fields<SdkPreview>& f);
    void Start() override;
};

}  // namespace platform
