#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/sdk/PublisherAds.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {

/// The local publisher SDK of one engine: what is open at each position, the outcomes still to
/// deliver, and the overlay its panels are drawn on. The PublisherAds, PublisherPay and
/// PublisherCore page calls land here.
class PublisherSystem : public EngineSystem {
public:
    static PublisherSystem* Current();

    bool IsReady(const std::string& position);
    bool IsEnabled(const std::string& position, int level);
    void Open(const std::string& position, AdCompletion done);
    void OpenNative(const std::string& position, Ref<RectTransform> area);
    void Close(const std::string& position);
    bool IsOpen(const std::string& position) const;
    Ref<GameObject> Panel(const std::string& position) const;

    void OpenExitDialog();
    /// "agreement", "privacy" or "moreGames".
    void OpenPage(const std::string& page);

    /// Once per frame, in the update of the SDK's own object: delivers outcomes queued in earlier
    /// frames, runs the video countdowns, shows natives that have become ready.
    void Tick();
    /// Brings the overlay (and its driver) back if something cleared it while ads are pending.
    void EndFrame() override;

    /// The run's forced outcome ("ready", "none", "fail"), if any.
    static std::optional<std::string>& Override();

private:
    struct OpenAd {
        AdKind kind = AdKind::Rewarded;
        AdCompletion done;
        Ref<GameObject> panel;
        Ref<Text> countdown;
        Ref<Text> status;
        Ref<GameObject> close;
        Ref<RectTransform> area;
        double openedAt = 0;
        bool waiting = false;  // a native whose area is not there or that is not ready yet
    };
    struct Outcome {
        AdCompletion done;
        AdResult result;
        AdInfo info;
        uint64_t frame;
    };

    Transform* Overlay();
    void Queue(AdCompletion done, AdResult result, const std::string& position);
    bool Answer(const std::string& call, const std::string& key, bool answer);
    AdResult OutcomeOf(const std::string& position) const;
    void Show(const std::string& position, OpenAd& ad);
    void Finish(const std::string& position, AdResult result);
    void CloseOpen(const std::string& position);
    void TickVideo(const std::string& position, OpenAd& ad, float seconds);
    void TickNative(const std::string& position, OpenAd& ad);
    void OpenModal(const std::string& name, GameObject* panel);

    Ref<GameObject> overlay_;
    std::map<std::string, OpenAd> open_;
    std::map<std::string, Ref<GameObject>> modals_;
    std::vector<Outcome> outcomes_;
    std::map<std::string, bool> answers_;
};

}  // namespace platform
