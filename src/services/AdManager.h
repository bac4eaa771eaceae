#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Ref.h"

/// The game's fixed entry points for an interstitial between levels, a rewarded advertisement and
/// a banner flag. None of them shows anything: the advertisements the player sees go through the
/// publisher bridge (DNZQManager). The won-level flow passes through `ShowInterstitial` so there
/// is one place where an interstitial could go.
class AdManager : public platform::Behaviour {
public:
    using Callback = std::function<void()>;

    /// A calendar date and time (local, no time zone).
    struct CalendarTime {
        int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    };

    /// The one manager of the process: the first to wake; it survives scene loads. Later ones
    /// destroy their own object.
    static platform::Ref<AdManager> instance;

    /// Application keys of an advertising network; nothing reads them.
    std::string iosAppKey = "XXXXXXXX";
    std::string androidAppKey = "XXXXXXXX";
    /// Moment of the last interstitial, in whole seconds since `epoch`; written only by
    /// `ResetInterstitialTimer`.
    int32_t interstitialTimer = 0;
    /// Minimum seconds between two interstitials.
    int32_t interstitialCooldown = 45;
    /// Reference point of `interstitialTimer`.
    CalendarTime epoch;
    /// Whether a rewarded advertisement is available; set on waking, nothing reads it.
    bool canShowRewarded = false;
    /// Editor flag; nothing reads it.
    bool debugSuccess = false;
    /// Whether the banner is meant to be visible. Only a flag: nothing is drawn from it.
    bool bannerVisible = false;

    static void RegisterFields(platform::Fields<AdManager>& f);

    /// Becomes `instance` (kept across scene loads) or, when another manager already is, destroys
    /// its own object. Either way sets `canShowRewarded`.
    void Awake() override;

    /// Runs `close` once, at once, whether or not an interstitial is due (`force`, or the cooldown
    /// has run out since `interstitialTimer`). Shows nothing and leaves the timer as it is.
    void ShowInterstitial(Callback close, bool force);
    /// Whether an interstitial would be due now (cooldown over, or `force`).
    bool IsInterstitialDue(bool force) const;
    /// Runs `success` at once; `fail` never runs. `placement` names the caller ("Cheat").
    void ShowRewarded(const std::string& placement, Callback success, Callback fail);
    /// Always true.
    bool IsRewardedReady() const;
    /// Sets `interstitialTimer` to the current seconds since `epoch`.
    void ResetInterstitialTimer();
    void showBanner();
    void hideBanner();
    void OnRewardedVideoAvailabilityChangedEvent(bool available);
    /// Do nothing.
    void handleBanner();
    void Init();

    /// Local date and time now minus `epoch`, as a plain calendar difference (no conversion to
    /// universal time), in seconds truncated to an int32 (saturating past 2038).
    int32_t SecondsSinceEpoch() const;
    /// The same difference for a given local time (for tests and for the clock above).
    static int32_t SecondsBetween(const CalendarTime& from, const CalendarTime& to);
};

/// Registers AdManager with the type registry. Idempotent.
void RegisterAdTypes();
