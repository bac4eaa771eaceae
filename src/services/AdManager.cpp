#include "services/AdManager.h"

#include <ctime>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

platform::Ref<AdManager> AdManager::instance;

namespace {

// Days from 1970-01-01 to a proleptic Gregorian date (Howard Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int64_t CalendarSeconds(const AdManager::CalendarTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

AdManager::CalendarTime LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace

void AdManager::RegisterFields(platform::Fields<AdManager>& f) {
    f.Add("iosAppKey", &AdManager::iosAppKey);
    f.Add("androidAppKey", &AdManager::androidAppKey);
    f.Add("interstitialTimer", &AdManager::interstitialTimer);
    f.Add("interstitialCooldown", &AdManager::interstitialCooldown);
    f.Add("debugSuccess", &AdManager::debugSuccess);
}

void AdManager::Awake() {
    if (!instance) {
        instance = platform::Ref<AdManager>(this);
        platform::DontDestroyOnLoad(&gameObject());
    } else if (instance.get() != this) {
        platform::Destroy(&gameObject());
    }
    canShowRewarded = true;
}

int32_t AdManager::SecondsBetween(const CalendarTime& from, const CalendarTime& to) {
    const int64_t diff = CalendarSeconds(to) - CalendarSeconds(from);
    // Past early 2038 the count no longer fits; holding it at the largest value keeps every
    // cooldown run out instead of wrapping to a negative time that would never be due again.
    if (diff > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (diff < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(diff);
}

int32_t AdManager::SecondsSinceEpoch() const { return SecondsBetween(epoch, LocalNow()); }

bool AdManager::IsInterstitialDue(bool force) const {
    if (force) return true;
    const int64_t elapsed = static_cast<int64_t>(SecondsSinceEpoch()) - interstitialTimer;
    return elapsed >= interstitialCooldown;
}

void AdManager::ShowInterstitial(Callback close, bool) {
    // No interstitial is shown whether it is due or not. The callers hand over the rest of the
    // level flow (open the win bonus, load the next level) as `close`, so it runs exactly once:
    // a second run when none is due would do that flow twice.
    if (close) close();
}

void AdManager::ShowRewarded(const std::string&, Callback success, Callback) {
    if (success) success();
}

bool AdManager::IsRewardedReady() const { return true; }

void AdManager::ResetInterstitialTimer() { interstitialTimer = SecondsSinceEpoch(); }

void AdManager::showBanner() { bannerVisible = true; }

void AdManager::hideBanner() { bannerVisible = false; }

void AdManager::OnRewardedVideoAvailabilityChangedEvent(bool available) { canShowRewarded = available; }

void AdManager::handleBanner() {}

void AdManager::Init() {}

void RegisterAdTypes() { platform::TypeRegistry::Get().Register<AdManager>("AdManager"); }
