#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/sdk/PublisherAds.h"

namespace platform {

/// One advertisement position as the SDK configuration file describes it.
struct AdPosition {
    AdKind kind = AdKind::Rewarded;
    /// Whether an advertisement is loaded and ready at this position.
    bool ready = true;
    /// What an opened advertisement reports: Success (once the player closes it), Failed or
    /// NotReady (at once, in the next frame).
    AdResult result = AdResult::Success;
    /// Plaques: whether the position opens at all, and for which 0-based levels: every `every`-th
    /// level from `fromLevel` on, or exactly `levels` when that list is given.
    bool enabled = true;
    int fromLevel = 0;
    int every = 1;
    std::vector<int> levels;

    bool EnabledFor(int level) const;
};

/// The SDK configuration that is not the channel: advertisement positions, the rewarded video's
/// countdown, the payment service's exit dialog. File layout (every key optional):
///   {"channel": "oppo",
///    "ads": {"videoSeconds": 3,
///            "default": {"kind": "rewarded", "ready": true, "result": "Success"},
///            "positions": {"level_fail": {"kind": "plaque", "fromLevel": 1, "every": 1}, ...}},
///    "payment": {"exitDialog": false}}
struct PublisherConfig {
    std::map<std::string, AdPosition> positions;
    /// For positions the file does not list (the upgrade tabs' keys are editor data).
    AdPosition fallback;
    float videoSeconds = 3;
    bool exitDialog = false;

    const AdPosition& Position(const std::string& key) const;

    /// Reads the configuration object; a missing key keeps its default and every bad value is
    /// named in `errors` as "/json/path: what" (its default is used instead).
    static PublisherConfig FromJson(const Json& j, std::vector<std::string>& errors);
    /// What a first run writes to the data folder: every position the game uses, with its kind
    /// and gates. No channel, so the build's channel holds until someone writes one.
    static Json Defaults();

    /// The configuration of the current data folder (read through PublisherCore), parsed once per
    /// read of the file; bad values are logged once, naming the file.
    static const PublisherConfig& Current();
    static void Forget();
};

const char* ToString(AdKind kind);

}  // namespace platform
