/*
 * Passes the game's requests for advertisements, statistics and channel checks to the publisher
 * SDK, and shows a floating tip when a rewarded video cannot be played. A rewarded request is
 * either paid at once on a test channel, refused with a tip when nothing is ready, or opened with
 * a callback that settles it later. The native and banner calls pair an SDK request with switching
 * the screen areas, and the message calls also swap the banner. Tips are moved by a routine, and
 * the counter tipMove_ tells a running move whether it is still the newest.
 */
#include "services/DNZQManager.h"

#include <memory>

#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/sdk/PublisherAds.h"
#include "platform/sdk/PublisherCore.h"
#include "platform/sdk/PublisherPay.h"
#include "platform/sdk/PublisherStats.h"
#include "platform/ui/Strings.h"

platform::Ref<DNZQManager> DNZQManager::instance;

namespace {

constexpr float kTipStartY = -180.0f;
constexpr float kTipSeconds = 1.0f;

void SetShown(const platform::Ref<platform::RectTransform>& area, bool shown) {
    if (platform::RectTransform* rect = area.get()) rect->gameObject().SetActive(shown);
}

// Start, finish and fail events share this name, so level 0 is "L_0" in each of them.
std::string LevelName(int level) { return "L_" + std::to_string(level); }

}  // namespace

void DNZQManager::RegisterFields(platform::Fields<DNZQManager>& f) {
    f.Add("m_mainHT", &DNZQManager::m_mainHT);
    f.Add("m_bottomHT", &DNZQManager::m_bottomHT);
    f.Add("Tip", &DNZQManager::Tip);
    f.Add("ExitPanel", &DNZQManager::ExitPanel);
    f.Add("BGM", &DNZQManager::BGM);
}

void DNZQManager::Awake() { instance = platform::Ref<DNZQManager>(this); }

void DNZQManager::Update() {
    if (platform::Input::GetKeyDown(platform::Key::Escape)) OnBackKey();
}

// The channel's dialog takes precedence and returns early, so the two exit prompts are never
// opened by the same key press.
void DNZQManager::OnBackKey() {
    if (platform::PublisherPay::HasExitDialog()) {
        platform::PublisherPay::OpenExitDialog();
        return;
    }
    if (platform::GameObject* panel = ExitPanel.get()) panel->SetActive(true);
}

void DNZQManager::OnShowAd(const std::string& title, Callback callback) {
    // Here the callback runs before OnShowAd returns, so a caller must finish its own preparation,
    // such as disabling its button, before calling.
    if (GetChannel()) {
        if (callback) callback();
        return;
    }
    if (!platform::PublisherAds::IsReady(title)) {
        ShowTip(platform::Strings::Get("tip.no_video"));
        return;
    }
    platform::Ref<DNZQManager> self(this);
    // The slot is shared so that every copy of the closure below sees the same callback, and
    // emptying it once empties it for all of them.
    auto pending = std::make_shared<Callback>(std::move(callback));
    platform::PublisherAds::Open(title, [self, pending](platform::AdResult result, const platform::AdInfo&) {
        // Taking the action out of the shared slot is what makes it run at most once.
        Callback reward = std::move(*pending);
        *pending = nullptr;
        if (result == platform::AdResult::Success && reward) {
            reward();
            return;
        }
        // Only the tip needs the bridge to be alive; a reward is paid above even if the bridge was
        // destroyed while the video played.
        if (DNZQManager* bridge = self.get()) bridge->ShowTip(platform::Strings::Get("tip.video_failed"));
    });
}

bool DNZQManager::CheckAdReady(const std::string& title) const { return platform::PublisherAds::IsReady(title); }

void DNZQManager::CheckAdReady(const std::string& title, platform::GameObject* btn) const {
    if (btn) btn->SetActive(CheckAdReady(title));
}

void DNZQManager::CheckAdReady(const std::string& title, const platform::Ref<platform::GameObject>& btn) const {
    CheckAdReady(title, btn.get());
}

void DNZQManager::OnShowAdPlaque(const std::string& title, int level, Callback) {
    SetShown(m_mainHT, true);
    if (platform::PublisherAds::IsEnabled(title, level)) platform::PublisherAds::Open(title);
}

void DNZQManager::ShowAdBanner() {
    SetShown(m_mainHT, false);
    platform::PublisherAds::Open("banner");
}

void DNZQManager::HideAdBanner() {
    SetShown(m_mainHT, false);
    platform::PublisherAds::Close("banner");
}

void DNZQManager::OnShowZq() { platform::PublisherAds::OpenNative("mini_video", m_mainHT); }

void DNZQManager::OnHideZq() { platform::PublisherAds::Close("mini_video"); }

// The area is activated before the advertisement is opened in it. Hiding the banner last also
// hides the m_mainHT area, since HideAdBanner does both.
void DNZQManager::OnShowMSG(const std::string& title) {
    SetShown(m_bottomHT, true);
    platform::PublisherAds::OpenNative(title, m_bottomHT);
    HideAdBanner();
}

// Undoes OnShowMSG only in part: the bottom area goes and the banner returns, but m_mainHT stays
// hidden because ShowAdBanner hides it as well.
void DNZQManager::OnHideMSG(const std::string& title) {
    SetShown(m_bottomHT, false);
    ShowAdBanner();
    platform::PublisherAds::Close(title);
}

platform::Routine DNZQManager::DelayInvoke() {
    co_await platform::WaitForSeconds(1.0f);
    // Asks for the current bridge after the wait, since another may have taken over or none may be
    // left.
    if (DNZQManager* bridge = instance.get()) bridge->OnShowMSG("load_msg");
}

platform::Routine DNZQManager::DelayInvokeHideMSG() {
    co_await platform::WaitForSeconds(0.5f);
    platform::PublisherAds::Close("load_msg");
}

void DNZQManager::OnTjCustom(const std::string& eventId) { platform::PublisherStats::Custom(eventId); }

void DNZQManager::OnTjCustom(const std::string& eventId, const std::string& key, const std::string& value) {
    platform::PublisherStats::Custom(eventId, {{key, value}});
}

void DNZQManager::OnTjStartLevel(int level) { platform::PublisherStats::LevelStart(LevelName(level)); }

void DNZQManager::OnTjStartWin(int level) { platform::PublisherStats::LevelFinish(LevelName(level), ""); }

void DNZQManager::OnTjLevelFail(int level) { platform::PublisherStats::LevelFail(LevelName(level), ""); }

bool DNZQManager::GetChannel() const { return TestChannel(); }

// Static, so it can be asked with no bridge; the name is read from the SDK at each call and not
// cached.
bool DNZQManager::TestChannel() {
    std::string channel = platform::PublisherCore::ChannelName();
    return channel == "sucai" || channel == "common";
}

bool DNZQManager::GetChannel(const std::string& channel) const {
    return platform::PublisherCore::ChannelName() == channel;
}

void DNZQManager::ShowTip(const std::string& tip) {
    platform::Text* label = Tip.get();
    if (!label) return;
    label->gameObject().SetActive(true);
    label->transform().SetLocalPosition({0.0f, kTipStartY, 0.0f});
    label->SetText(tip);
    // Raising the counter retires a move still in progress, and the new routine carries the raised
    // number as its own.
    StartRoutine(MoveTip(++tipMove_));
}

platform::Routine DNZQManager::MoveTip(int move) {
    // An older move that is still running leaves the label to the newest tip: otherwise it would
    // hide the new text before it had had its second on screen.
    float elapsed = 0.0f;
    while (move == tipMove_) {
        co_await platform::NextFrame();
        // Checked again after the wait because a newer tip may have started during that frame, and
        // this move must not touch the label then.
        if (move != tipMove_) co_return;
        platform::Text* label = Tip.get();
        if (!label) co_return;
        elapsed += platform::Time::deltaTime();
        // Held at 1 so that a long frame, say 1.3 s elapsed, still ends exactly at height 0 and
        // does not overshoot.
        const float t = elapsed >= kTipSeconds ? 1.0f : elapsed / kTipSeconds;
        // Fast at first, then slowing: after 0.5 s, t is 0.5 and eased is 0.75, which puts the
        // label at -180 * 0.25 = -45.
        const float eased = 1.0f - (1.0f - t) * (1.0f - t);
        const glm::vec3 at = label->transform().localPosition();
        label->transform().SetLocalPosition({at.x, kTipStartY * (1.0f - eased), at.z});
        if (t >= 1.0f) {
            label->gameObject().SetActive(false);
            co_return;
        }
    }
}

void RegisterBridgeTypes() { platform::TypeRegistry::Get().Register<DNZQManager>("DNZQManager"); }
