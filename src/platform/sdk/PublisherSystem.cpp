/*
 * Runs the publisher SDK's advertisements, exit dialog and pages on one overlay canvas. Open and
 * OpenNative put an advertisement into open_, Show builds its panel, and Finish removes it again.
 * Results don't reach the game directly: Queue records them and stores them in outcomes_, and Tick
 * delivers them in a later frame. Tick is driven by a component on the overlay object, so whatever
 * leaves work pending must make sure that the overlay exists. Panel callbacks look the system and
 * the position up again when pressed, instead of holding pointers into open_.
 */
#include "platform/sdk/PublisherSystem.h"

#include <cmath>

#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/sdk/AdPanels.h"
#include "platform/sdk/PublisherConfig.h"
#include "platform/sdk/SdkEvents.h"
#include "platform/sdk/SdkTexts.h"
#include "platform/sdk/SdkWidgets.h"

namespace platform {
namespace {

// Above every game canvas, so that an open advertisement takes every press.
constexpr int kOverlayOrder = 30000;

/// Runs the SDK's frame work in an update, where the game's own completion handlers belong.
class PublisherDriver : public Behaviour {
public:
    void Update() override {
        if (PublisherSystem* s = PublisherSystem::Current()) s->Tick();
    }
};

nlohmann::json PositionArgs(const std::string& position) { return {{"position", position}}; }

}  // namespace

// The forced outcome is a function-local static, so it is shared by the whole process and outlives
// a single engine.
std::optional<std::string>& PublisherSystem::Override() {
    static std::optional<std::string> value;
    return value;
}

// Gives null when no engine exists. Panel callbacks and the driver check for that, as they may run
// when the system can't be reached.
PublisherSystem* PublisherSystem::Current() {
    return Engine::exists() ? Engine::Get().GetSystem<PublisherSystem>() : nullptr;
}

// Builds the canvas on first use, and again whenever the reference no longer finds its object.
// Adding the driver here ties the two together: without a live overlay nothing calls Tick.
Transform* PublisherSystem::Overlay() {
    if (GameObject* go = overlay_.get()) return &go->transform();
    GameObject* go = sdkui::OverlayCanvas("Publisher SDK", kOverlayOrder);
    go->AddComponent<PublisherDriver>();
    overlay_ = Ref<GameObject>(go);
    return &go->transform();
}

// Queries are asked again and again by screens; the record notes an answer when it changes so
// that what the player saw can still be read between the calls that did something.
bool PublisherSystem::Answer(const std::string& call, const std::string& key, bool answer) {
    // The newline keeps call and key apart, so IsReady and IsEnabled remember their answers
    // separately. Sixty equal answers in a row add one line to the record; a changed answer adds
    // the next.
    const std::string id = call + "\n" + key;
    auto it = answers_.find(id);
    if (it == answers_.end() || it->second != answer) {
        answers_[id] = answer;
        SdkEvents::Append("publisher.ads", call, {{"position", key}, {"answer", answer}});
    }
    return answer;
}

bool PublisherSystem::IsReady(const std::string& position) {
    const std::optional<std::string>& forced = Override();
    // A forced value other than "none" counts as ready, "fail" included: Open must get past this
    // check before OutcomeOf can turn the call into a failure.
    bool ready = forced ? *forced != "none" : PublisherConfig::Current().Position(position).ready;
    // An advertisement already on screen makes its position not ready, which blocks a second one.
    // A waiting native is exempt, because TickNative asks this same question before showing it.
    if (auto it = open_.find(position); it != open_.end() && !it->second.waiting) ready = false;
    return Answer("IsReady", position, ready);
}

// The forced outcome plays no part here; only the configuration decides. The level becomes part of
// the key, such as "banner @3", so each level has its own remembered answer.
bool PublisherSystem::IsEnabled(const std::string& position, int level) {
    const bool enabled = PublisherConfig::Current().Position(position).EnabledFor(level);
    return Answer("IsEnabled", position + " @" + std::to_string(level), enabled);
}

// Only "fail" overrides the configured result. With "ready" forced, a position configured to fail
// still fails.
AdResult PublisherSystem::OutcomeOf(const std::string& position) const {
    const std::optional<std::string>& forced = Override();
    if (forced && *forced == "fail") return AdResult::Failed;
    return PublisherConfig::Current().Position(position).result;
}

// The result is recorded at once, even without a completion to call. The completion itself waits
// for a later frame, so the game's handler doesn't run inside the call that caused it.
void PublisherSystem::Queue(AdCompletion done, AdResult result, const std::string& position) {
    SdkEvents::Append("publisher.ads", "Result", {{"position", position}, {"result", ToString(result)}});
    if (!done) return;
    Overlay();  // its driver delivers the outcome
    AdInfo info;
    info.position = position;
    // The frame stamp is what Tick compares to hold the outcome back until the next frame.
    outcomes_.push_back({std::move(done), result, std::move(info), Time::frameCount()});
}

void PublisherSystem::Open(const std::string& position, AdCompletion done) {
    SdkEvents::Append("publisher.ads", "Open", PositionArgs(position));
    const AdKind kind = PublisherConfig::Current().Position(position).kind;
    // Opening a banner that is already open succeeds without building a second strip. This must
    // come before IsReady, which would report the open position as not ready.
    if (kind == AdKind::Banner && open_.count(position)) {
        Queue(std::move(done), AdResult::Success, position);
        return;
    }
    const bool ready = IsReady(position);
    if (!ready) {
        Queue(std::move(done), AdResult::NotReady, position);
        return;
    }
    // Natives skip the configured and forced results; for them only readiness matters.
    const AdResult outcome = kind == AdKind::Native ? AdResult::Success : OutcomeOf(position);
    if (outcome != AdResult::Success) {
        Queue(std::move(done), outcome, position);
        return;
    }
    OpenAd ad;
    ad.kind = kind;
    ad.done = std::move(done);
    // Must be set before Show, which runs the first countdown step for a rewarded video and
    // measures from this time.
    ad.openedAt = Time::unscaledTime();
    Show(position, ad);
    open_[position] = std::move(ad);
    // Banners and natives report success on opening, since nothing has to be watched to the end.
    // Rewarded and plaque advertisements keep their completion until Finish.
    if (kind == AdKind::Banner || kind == AdKind::Native)
        Queue(std::move(open_[position].done), AdResult::Success, position);
}

void PublisherSystem::Show(const std::string& position, OpenAd& ad) {
    sdkui::PanelParts parts;
    // Captures the position by value: the OpenAd passed in may be a local that Open moves into the
    // map after this call.
    auto onClose = [position] {
        if (PublisherSystem* s = PublisherSystem::Current()) s->Finish(position, AdResult::Success);
    };
    switch (ad.kind) {
        case AdKind::Rewarded: parts = sdkui::RewardedPanel(Overlay(), position, onClose); break;
        case AdKind::Plaque: parts = sdkui::PlaquePanel(Overlay(), position, onClose); break;
        case AdKind::Banner: parts = sdkui::BannerStrip(Overlay()); break;
        case AdKind::Native:
            // Without a live area no card is built, the parts stay empty, and the advertisement is
            // marked as waiting below.
            if (RectTransform* area = ad.area.get()) parts = sdkui::NativeCard(area, position);
            break;
    }
    ad.panel = Ref<GameObject>(parts.root);
    ad.countdown = Ref<Text>(parts.countdown);
    ad.status = Ref<Text>(parts.status);
    ad.close = Ref<GameObject>(parts.close);
    ad.waiting = parts.root == nullptr;
    // Writes the starting number right away, so the panel doesn't have to wait for the next Tick
    // to show it.
    if (ad.kind == AdKind::Rewarded) TickVideo(position, ad, PublisherConfig::Current().videoSeconds);
}

void PublisherSystem::OpenNative(const std::string& position, Ref<RectTransform> area) {
    SdkEvents::Append("publisher.ads", "OpenNative", PositionArgs(position));
    // Ends what is open at this position first. Overwriting the entry instead would leave its
    // panel on screen and lose its pending completion.
    CloseOpen(position);
    OpenAd ad;
    ad.kind = AdKind::Native;
    ad.area = std::move(area);
    ad.waiting = true;
    ad.openedAt = Time::unscaledTime();
    open_[position] = std::move(ad);
    Overlay();  // its driver shows the native once one is ready
    // Tries at once, so a native that is ready appears without waiting for the driver's next
    // update.
    TickNative(position, open_[position]);
}

// Ends an advertisement exactly once. The entry is taken out of open_ before anything else
// happens, so a second press on the close button finds nothing and queues no second result.
void PublisherSystem::Finish(const std::string& position, AdResult result) {
    auto it = open_.find(position);
    if (it == open_.end()) return;
    OpenAd ad = std::move(it->second);
    open_.erase(it);
    if (GameObject* panel = ad.panel.get()) Destroy(panel);
    SdkEvents::Append("publisher.ads", "Closed", PositionArgs(position));
    if (ad.done) Queue(std::move(ad.done), result, position);
}

void PublisherSystem::Close(const std::string& position) {
    SdkEvents::Append("publisher.ads", "Close", PositionArgs(position));
    CloseOpen(position);
}

// The close button doubles as the marker of a finished video: TickVideo activates it when the
// countdown ends, so an inactive one means the reward was not earned.
void PublisherSystem::CloseOpen(const std::string& position) {
    auto it = open_.find(position);
    if (it == open_.end()) return;
    // A video taken away before its countdown ran out paid nothing.
    const bool unfinished = it->second.kind == AdKind::Rewarded && it->second.close && !it->second.close->activeSelf();
    Finish(position, unfinished ? AdResult::Failed : AdResult::Success);
}

bool PublisherSystem::IsOpen(const std::string& position) const { return open_.count(position) != 0; }

// An open advertisement takes precedence over a dialog or page of the same name; an unknown name
// gives an empty reference.
Ref<GameObject> PublisherSystem::Panel(const std::string& position) const {
    if (auto it = open_.find(position); it != open_.end()) return it->second.panel;
    if (auto it = modals_.find(position); it != modals_.end()) return it->second;
    return {};
}

// Does nothing once the close button is active, so the switch to the earned state happens a single
// time. Unscaled time keeps the countdown independent of the game's time scale.
void PublisherSystem::TickVideo(const std::string&, OpenAd& ad, float seconds) {
    GameObject* close = ad.close.get();
    if (!close || close->activeSelf()) return;
    const double left = seconds - (Time::unscaledTime() - ad.openedAt);
    if (left <= 0) {
        close->SetActive(true);
        if (Text* c = ad.countdown.get()) c->gameObject().transform().parent()->gameObject().SetActive(false);
        if (Text* s = ad.status.get()) {
            s->SetText(SdkTexts::Get("rewarded.earned"));
            s->color = sdkui::Palette("gold", s->color);
        }
        return;
    }
    // Rounds up so that 0 isn't shown while time remains: with 5 seconds configured and 1.2
    // elapsed, 3.8 are left and the text reads 4.
    if (Text* c = ad.countdown.get()) c->SetText(std::to_string(static_cast<int>(std::ceil(left))));
}

void PublisherSystem::TickNative(const std::string& position, OpenAd& ad) {
    if (!ad.waiting) {
        // The area went with its scene; the advertisement goes with it.
        if (!ad.panel) ad.waiting = true;
        return;
    }
    // Asked again on each Tick while waiting; Answer keeps these repeated questions from filling
    // the record.
    if (!ad.area || !IsReady(position)) return;
    Show(position, ad);
}

void PublisherSystem::Tick() {
    const uint64_t frame = Time::frameCount();
    // Due outcomes are moved out before any completion runs. A completion may open another
    // advertisement, and its Queue would add to the vector while it is being walked.
    std::vector<Outcome> due;
    for (auto it = outcomes_.begin(); it != outcomes_.end();) {
        // An outcome queued in frame 100 is skipped by a Tick in frame 100 and delivered by the
        // first one after it.
        if (it->frame < frame) {
            due.push_back(std::move(*it));
            it = outcomes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& o : due) Engine::Guard("publisher SDK completion", [&] { o.done(o.result, o.info); });
    const float seconds = PublisherConfig::Current().videoSeconds;
    // Finish erases from open_, so ended positions are collected here and closed after the loop.
    std::vector<std::string> gone;
    for (auto& [position, ad] : open_) {
        // A panel destroyed from outside (its whole overlay cleared) ends its advertisement
        // unpaid, so that the position can be opened again.
        if (ad.kind != AdKind::Native && !ad.panel) gone.push_back(position);
        if (ad.kind == AdKind::Rewarded) TickVideo(position, ad, seconds);
        if (ad.kind == AdKind::Native) TickNative(position, ad);
    }
    for (const auto& position : gone) Finish(position, AdResult::Failed);
}

// Losing the overlay also loses the driver, and the pending outcomes would then stay undelivered.
void PublisherSystem::EndFrame() {
    if (!open_.empty() || !outcomes_.empty()) Overlay();
}

// Keeps at most one panel per name by destroying the earlier one. Closing a panel leaves its entry
// in modals_, where the reference simply finds no object.
void PublisherSystem::OpenModal(const std::string& name, GameObject* panel) {
    if (GameObject* old = modals_[name].get()) Destroy(old);
    modals_[name] = Ref<GameObject>(panel);
}

void PublisherSystem::OpenExitDialog() {
    SdkEvents::Append("publisher.pay", "OpenExitDialog");
    auto close = [] {
        PublisherSystem* s = PublisherSystem::Current();
        if (!s) return;
        if (GameObject* p = s->modals_["exitDialog"].get()) Destroy(p);
    };
    // Records the confirmation before quitting, so the line is in the record when the game ends.
    auto quit = [close] {
        SdkEvents::Append("publisher.pay", "ExitConfirmed");
        close();
        Application::Quit();
    };
    OpenModal("exitDialog", sdkui::ExitDialog(Overlay(), quit, close).root);
}

void PublisherSystem::OpenPage(const std::string& page) {
    auto close = [page] {
        PublisherSystem* s = PublisherSystem::Current();
        if (!s) return;
        if (GameObject* p = s->modals_[page].get()) Destroy(p);
    };
    OpenModal(page, sdkui::PagePanel(Overlay(), page, close).root);
}

}  // namespace platform
