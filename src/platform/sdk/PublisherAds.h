#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {

class RectTransform;

/// How an opened advertisement ended.
enum class AdResult { NotReady = -1, Success = 0, Failed = 1 };

const char* ToString(AdResult result);

/// What the SDK tells about an advertisement besides its result.
struct AdInfo {
    std::string position;
    double ecpm = 0;
    std::string agent = "local";
};

/// Called once with an opened advertisement's outcome, always in a later frame's update.
using AdCompletion = std::function<void(AdResult, const AdInfo&)>;

/// The kinds of advertisement position.
enum class AdKind { Rewarded, Plaque, Banner, Native };

/// The local publisher SDK's advertisement service, addressed by position keys. What is ready,
/// what an opened advertisement reports and which plaques are enabled per level come from the
/// "ads" section of the SDK configuration file (see PublisherConfig). On screen: a rewarded video
/// is a full-screen panel with a countdown and then a close control; a plaque a centred panel
/// with a close control; the banner a strip at the bottom; a native advertisement fills its area.
/// Open panels take every press. Without an engine (or before the SDK is installed) nothing is
/// ready and nothing opens.
class PublisherAds {
public:
    /// Whether an advertisement is ready at `position`.
    static bool IsReady(const std::string& position);
    /// The kind the configuration gives `position` (unknown positions are rewarded videos).
    static AdKind KindOf(const std::string& position);
    /// Opens the advertisement at `position`; `done` gets its outcome in a later frame: NotReady
    /// when none was ready, Failed when it failed to play, Success once the player has closed a
    /// rewarded video after its countdown (or closed a plaque). A banner reports Success once shown.
    static void Open(const std::string& position, AdCompletion done = {});
    /// Whether the plaque at `position` is enabled for the 0-based `level`.
    static bool IsEnabled(const std::string& position, int level);
    /// Opens the native advertisement `position` inside `area` as soon as one is ready.
    static void OpenNative(const std::string& position, Ref<RectTransform> area);
    /// Closes whatever is open at `position` (a video closed early reports Failed).
    static void Close(const std::string& position);
    /// Whether something is open (on screen, or waiting to be shown) at `position`.
    static bool IsOpen(const std::string& position);
    /// The root object of the panel open at `position`, or an empty handle (for tests and tools).
    static Ref<GameObject> Panel(const std::string& position);
};

/// Forces the outcome of every advertisement for this run, over the configuration file:
/// "ready" (every position ready, opened ads succeed once closed), "none" (nothing ready),
/// "fail" (ready, but opened ads report Failed). Returns false, changing nothing, on any other
/// value. Meant for the command line (`--ads`).
bool SetAdsOverride(std::string_view value);
/// Drops the override.
void ClearAdsOverride();

}  // namespace platform
