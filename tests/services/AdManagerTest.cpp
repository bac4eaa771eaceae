/*
 * Checks an ad manager that answers its callers on the spot: closing an interstitial and
 * succeeding with a rewarded ad both happen inside the call. Whether an interstitial is due is a
 * separate question, settled by the timer, the cooldown and the force flag. The time behind it is
 * counted in whole seconds from an epoch and held at the int32 limit. One manager is shared
 * through a static instance, which the first one to wake keeps across scene loads.
 */
#include <gtest/gtest.h>

#include <limits>

#include "GameHarness.h"
#include "platform/core/GameObject.h"
#include "services/AdManager.h"

using gametest::GameHarness;

namespace {

// The manager wakes as it is added to the active object, so it has claimed the instance, or found
// it taken, before the pointer is returned.
AdManager* MakeManager(const char* name = "AdManager") {
    return platform::GameObject::Create(name)->AddComponent<AdManager>();
}

TEST(AdManagerTest, InterstitialRunsCloseOnceAndAtOnceWhetherDueOrNot) {
    struct Case {
        const char* name;
        bool resetTimer;
        bool force;
        bool due;
    };
    // A timer at 0 lies far more than the cooldown in the past, so it counts as due. Just after a
    // reset only force gets through.
    const Case cases[] = {
        {"timer at 0", false, false, true},
        {"forced, timer at 0", false, true, true},
        {"just shown, forced", true, true, true},
        {"just shown, cooldown running", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        AdManager* ads = MakeManager();
        if (c.resetTimer) ads->ResetInterstitialTimer();
        const int32_t timer = ads->interstitialTimer;
        EXPECT_EQ(ads->IsInterstitialDue(c.force), c.due);
        int closes = 0;
        ads->ShowInterstitial([&] { ++closes; }, c.force);
        // The callback runs even when nothing is due, so a caller may hang its next step on it
        // without asking first.
        EXPECT_EQ(closes, 1) << "close runs inside the call";
        h.StepSeconds(2.0f);
        EXPECT_EQ(closes, 1) << "and never a second time later";
        // Showing does not restart the cooldown; that takes a separate call to
        // ResetInterstitialTimer().
        EXPECT_EQ(ads->interstitialTimer, timer) << "showing does not move the timer";
    }
}

TEST(AdManagerTest, RewardedSucceedsAtOnceAndNeverFails) {
    GameHarness h;
    AdManager* ads = MakeManager();
    EXPECT_TRUE(ads->IsRewardedReady());
    int success = 0, fail = 0;
    ads->ShowRewarded(
        "Cheat", [&] { ++success; }, [&] { ++fail; });
    h.Step(5);
    EXPECT_EQ(success, 1);
    EXPECT_EQ(fail, 0);
}

TEST(AdManagerTest, BannerFlagAndAvailability) {
    GameHarness h;
    AdManager* ads = MakeManager();
    EXPECT_TRUE(ads->canShowRewarded) << "set on waking";
    EXPECT_FALSE(ads->bannerVisible);
    ads->showBanner();
    EXPECT_TRUE(ads->bannerVisible);
    ads->hideBanner();
    EXPECT_FALSE(ads->bannerVisible);
    ads->OnRewardedVideoAvailabilityChangedEvent(false);
    EXPECT_FALSE(ads->canShowRewarded);
    EXPECT_EQ(ads->interstitialCooldown, 45);
    EXPECT_EQ(ads->interstitialTimer, 0);
}

TEST(AdManagerTest, TheFirstManagerStaysAcrossScenesAndALaterOneRemovesItself) {
    GameHarness h;
    AdManager* first = MakeManager("First");
    EXPECT_EQ(AdManager::instance.get(), first);
    h.Step(1);
    ASSERT_TRUE(h.LoadScene("Init"));
    h.Step(1);
    ASSERT_EQ(AdManager::instance.get(), first) << "the first manager survives the scene load";
    platform::GameObject* secondObject = platform::GameObject::Create("Second");
    // The Ref turns false once the object is destroyed, which a raw pointer could not show. The
    // later manager still wakes fully, and its object is gone after the next step.
    platform::Ref<platform::GameObject> second(secondObject);
    AdManager* other = secondObject->AddComponent<AdManager>();
    EXPECT_TRUE(other->canShowRewarded);
    h.Step(1);
    EXPECT_FALSE(second) << "the later manager destroyed its own object";
    EXPECT_EQ(AdManager::instance.get(), first);
}

TEST(AdManagerTest, SecondsSinceTheEpochAreAPlainCalendarDifference) {
    using T = AdManager::CalendarTime;
    struct Case {
        T from, to;
        int32_t seconds;
    };
    // 1 March 2000 is day 11017, because 2000 is a leap year, and 11017 * 86400 = 951868800. The
    // 2038 entry is exactly the int32 maximum; 2040 would pass it and is held there instead of
    // wrapping to a negative number. An earlier end gives a negative difference.
    const Case cases[] = {
        {{1970, 1, 1, 0, 0, 0}, {1970, 1, 1, 0, 0, 45}, 45},
        {{1970, 1, 1, 0, 0, 0}, {1970, 1, 2, 0, 0, 0}, 86400},
        {{1970, 1, 1, 0, 0, 0}, {2000, 3, 1, 0, 0, 0}, 951868800},
        {{1970, 1, 1, 0, 0, 0}, {2024, 2, 29, 23, 59, 59}, 1709251199},
        {{1970, 1, 1, 0, 0, 0}, {2038, 1, 19, 3, 14, 7}, std::numeric_limits<int32_t>::max()},
        {{1970, 1, 1, 0, 0, 0}, {2040, 1, 1, 0, 0, 0}, std::numeric_limits<int32_t>::max()},
        {{2000, 1, 1, 0, 0, 0}, {1999, 12, 31, 23, 59, 0}, -60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.to.year) + "-" + std::to_string(c.to.month) + "-" + std::to_string(c.to.day));
        EXPECT_EQ(AdManager::SecondsBetween(c.from, c.to), c.seconds);
    }
}

TEST(AdManagerTest, PastTwentyThirtyEightTheCooldownStillRunsOut) {
    GameHarness h;
    AdManager* ads = MakeManager();
    // An int32 holds about 68 years of seconds, so counting from 1900 hits the limit. The timer is
    // still 0, so the distance stays huge and the ad is due.
    ads->epoch = {1900, 1, 1, 0, 0, 0};  // "now" is then far beyond what an int32 holds
    EXPECT_EQ(ads->SecondsSinceEpoch(), std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(ads->IsInterstitialDue(false));
}

}  // namespace
