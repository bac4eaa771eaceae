#pragma once
#include <functional>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

/// The game's one point of contact with the publisher SDK: rewarded videos, plaques, the banner
/// and the native advertisements by position key, the statistics events, the channel questions
/// that switch features, short floating tips, and the device's back key. It keeps no state of its
/// own besides the tip's move: the SDK keeps the state of each position.
class DNZQManager : public platform::Behaviour {
public:
    using Callback = std::function<void()>;

    /// The bridge in use: set when a bridge first wakes (a later one takes over); null once it is
    /// destroyed. "The bridge exists" means this resolves.
    static platform::Ref<DNZQManager> instance;

    /// Screen area of the main native advertisement "mini_video" (may be absent).
    platform::Ref<platform::RectTransform> m_mainHT;
    /// Screen area of the bottom native advertisement "load_msg" (may be absent).
    platform::Ref<platform::RectTransform> m_bottomHT;
    /// The floating tip's label; its object is inactive while no tip shows (may be absent).
    platform::Ref<platform::Text> Tip;
    /// The game's own exit confirmation panel, shown by the back key (may be absent).
    platform::Ref<platform::GameObject> ExitPanel;
    /// The background music; carried here for the settings switch.
    platform::Ref<platform::AudioSource> BGM;

    static void RegisterFields(platform::Fields<DNZQManager>& f);

    void Awake() override;
    /// Watches the back key (Escape).
    void Update() override;

    // Advertisements. Every call returns at once; an opened advertisement reports later, in a
    // frame's update.

    /// Plays the rewarded video at `title`; `callback` runs (at most once) when the reward is
    /// earned. On the test channels the reward is paid at once and nothing is requested. Otherwise
    /// nothing ready shows the tip "tip.no_video"; an outcome other than Success shows
    /// "tip.video_failed" (keys of the strings table). Nothing is called back on failure.
    void OnShowAd(const std::string& title, Callback callback);
    /// Whether the SDK has an advertisement ready at `title`.
    bool CheckAdReady(const std::string& title) const;
    /// Shows `btn` when an advertisement is ready at `title`, hides it otherwise. A null `btn`
    /// does nothing.
    void CheckAdReady(const std::string& title, platform::GameObject* btn) const;
    void CheckAdReady(const std::string& title, const platform::Ref<platform::GameObject>& btn) const;
    /// Shows the `m_mainHT` object, then opens the plaque at `title` if the SDK enables that
    /// position for `level`. `callback` is accepted and not used.
    void OnShowAdPlaque(const std::string& title, int level, Callback callback = {});
    /// Hides the `m_mainHT` object and opens the advertisement "banner".
    void ShowAdBanner();
    /// Hides the `m_mainHT` object and closes the advertisement "banner".
    void HideAdBanner();
    /// Opens the native advertisement "mini_video" in the `m_mainHT` area as soon as one is ready.
    void OnShowZq();
    /// Closes "mini_video".
    void OnHideZq();
    /// Shows the `m_bottomHT` object, opens the native advertisement `title` in it, hides the banner.
    void OnShowMSG(const std::string& title);
    /// Hides the `m_bottomHT` object, opens the banner again, closes the advertisement `title`.
    void OnHideMSG(const std::string& title);
    /// A routine: after 1 s of game time, `OnShowMSG("load_msg")` on `instance`.
    platform::Routine DelayInvoke();
    /// A routine: after 0.5 s of game time, closes "load_msg" (the area and the banner stay as
    /// they are).
    platform::Routine DelayInvokeHideMSG();

    // Statistics. Levels are the 0-based index, written in decimal.

    /// A custom event with no attributes.
    void OnTjCustom(const std::string& eventId);
    /// A custom event with the one attribute `key`: `value`.
    void OnTjCustom(const std::string& eventId, const std::string& key, const std::string& value);
    /// Level start named "L_" + level.
    void OnTjStartLevel(int level);
    /// Level finish named "L_" + level, empty score.
    void OnTjStartWin(int level);
    /// Level fail named "L_" + level, empty score.
    void OnTjLevelFail(int level);

    // Channel.

    /// True on the channels "sucai" and "common" (exact, case-sensitive): the build for testers,
    /// where rewarded videos pay at once and new games start rich.
    bool GetChannel() const;
    /// What GetChannel() answers, before any bridge exists.
    static bool TestChannel();
    /// True when the SDK's channel name equals `channel` exactly.
    bool GetChannel(const std::string& channel) const;

    /// Shows `tip` on the floating label, moving it up from -180 to 0 over one second of game
    /// time, then hides it. A new tip starts the label over; only the newest tip hides it.
    void ShowTip(const std::string& tip);

    /// What the back key does: the channel's own exit dialog, else the game's `ExitPanel`.
    void OnBackKey();

private:
    platform::Routine MoveTip(int move);
    int tipMove_ = 0;
};

/// Registers the bridge's component types with the type registry (for scenes). Idempotent.
void RegisterBridgeTypes();
