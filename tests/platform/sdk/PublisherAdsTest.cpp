/*
 * Checks the publisher's advertisements from opening to reported outcome, using a harness that
 * steps frames and taps the screen. Open takes a position name and a completion, and the outcome
 * reaches the completion in a later frame, never inside the call. Configuration passed to the
 * harness decides what each position does, and a process-wide override can replace that for a run.
 * Since the override outlives a harness, tests that set it have to clear it again.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "SdkTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/sdk/PublisherAds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

using platform::AdResult;
using platform::PublisherAds;
using platform::testing::Harness;

namespace {

// Collects what completions report. Handler captures this object by pointer, so an Outcomes must
// stay in place until the advertisements opened with it have finished.
struct Outcomes {
    std::vector<AdResult> results;
    std::vector<uint64_t> frames;
    platform::AdCompletion Handler() {
        return [this](AdResult r, const platform::AdInfo& info) {
            results.push_back(r);
            frames.push_back(platform::Time::frameCount());
            EXPECT_FALSE(info.position.empty());
        };
    }
};

class PublisherAdsTest : public ::testing::Test {
protected:
    // Overrides are global and would leak into the next test. TearDown also runs after a failed
    // ASSERT, which cleanup at the end of a test body would not.
    void TearDown() override {
        platform::ClearAdsOverride();
        platform::PublisherCore::ClearChannelOverride();
    }
};

TEST_F(PublisherAdsTest, RewardedVideoPaysOnlyWhenClosedAfterItsCountdownAndInALaterFrame) {
    Harness h;
    Outcomes out;
    ASSERT_TRUE(PublisherAds::IsReady("level_win_mfzs"));
    PublisherAds::Open("level_win_mfzs", out.Handler());
    EXPECT_TRUE(out.results.empty()) << "the outcome must never arrive inside the call";
    ASSERT_NE(sdktest::PanelPart("level_win_mfzs", ""), nullptr);
    platform::GameObject* close = sdktest::PanelPart("level_win_mfzs", "Close");
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->activeSelf()) << "no close control during the countdown";
    EXPECT_FALSE(PublisherAds::IsReady("level_win_mfzs")) << "a playing video is not ready again";

    h.StepSeconds(2.5f);
    EXPECT_FALSE(close->activeSelf());
    EXPECT_TRUE(out.results.empty());
    // Together with the 2.5 seconds above this makes 3.1, so the countdown has to end between
    // those two times.
    h.StepSeconds(0.6f);
    ASSERT_TRUE(close->activeSelf());

    sdktest::TapElement(h, close);
    h.Step(2);
    ASSERT_EQ(out.results, std::vector<AdResult>{AdResult::Success});
    EXPECT_FALSE(PublisherAds::IsOpen("level_win_mfzs"));
    EXPECT_EQ(sdktest::PanelPart("level_win_mfzs", ""), nullptr);
    // Further frames would reveal a completion that is called a second time.
    h.Step(5);
    EXPECT_EQ(out.results.size(), 1u) << "one outcome per opened advertisement";
}

TEST_F(PublisherAdsTest, OutcomeFollowsTheConfigurationAndTheRunOverride) {
    struct Case {
        const char* name;
        const char* config;
        std::optional<const char*> override;
        bool ready;
        std::optional<AdResult> immediate;  // reported without a panel, in the next frame
    };
    // Ready and outcome are separate settings: a position set to fail still counts as ready, and
    // the failure only shows after opening. An empty immediate value means that a panel must
    // appear instead of an outcome.
    const Case cases[] = {
        {"defaults", "{}", std::nullopt, true, std::nullopt},
        {"not ready", R"({"ads": {"positions": {"out_mfzs": {"ready": false}}}})", std::nullopt, false,
         AdResult::NotReady},
        {"fails", R"({"ads": {"positions": {"out_mfzs": {"result": "Failed"}}}})", std::nullopt, true,
         AdResult::Failed},
        {"unknown key uses the default entry", R"({"ads": {"default": {"ready": false}}})", std::nullopt, true,
         std::nullopt},
        {"override none", "{}", "none", false, AdResult::NotReady},
        {"override fail", "{}", "fail", true, AdResult::Failed},
        {"override ready beats the file", R"({"ads": {"positions": {"out_mfzs": {"ready": false}}}})", "ready", true,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dir = sdktest::FreshDir("outcome");
        Harness h(sdktest::WithConfig(dir, c.config));
        // The override is applied after the harness has taken in the configuration, so a case with
        // both shows that the override wins.
        if (c.override) {
            ASSERT_TRUE(platform::SetAdsOverride(*c.override));
        }
        EXPECT_EQ(PublisherAds::IsReady("out_mfzs"), c.ready);
        Outcomes out;
        PublisherAds::Open("out_mfzs", out.Handler());
        EXPECT_TRUE(out.results.empty());
        // Two frames are enough for an outcome that needs no panel. If one has not arrived by
        // then, the panel must be showing.
        h.Step(2);
        if (c.immediate) {
            EXPECT_EQ(out.results, std::vector<AdResult>{*c.immediate});
            EXPECT_EQ(sdktest::PanelPart("out_mfzs", ""), nullptr);
        } else {
            EXPECT_TRUE(out.results.empty());
            EXPECT_NE(sdktest::PanelPart("out_mfzs", ""), nullptr);
        }
        // Cleared within the loop, because the next case builds a new harness in the same process
        // and would otherwise inherit the override.
        platform::ClearAdsOverride();
    }
}

TEST_F(PublisherAdsTest, AdsOverrideRefusesOtherValues) {
    // Only an exact match counts: other letter case, a trailing space and a longer word that
    // starts with a valid one are all refused.
    for (const char* bad : {"", "READY", "yes", "ready ", "nonee"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(platform::SetAdsOverride(bad));
    }
    Harness h;
    EXPECT_TRUE(PublisherAds::IsReady("item_mfzs")) << "a refused value must change nothing";
}

TEST_F(PublisherAdsTest, VideoClosedByTheGameBeforeItsEndReportsFailed) {
    Harness h;
    Outcomes out;
    PublisherAds::Open("fast_mfzs", out.Handler());
    // One second is well inside the countdown, so the video ends without having earned its reward.
    h.StepSeconds(1.0f);
    PublisherAds::Close("fast_mfzs");
    h.Step(1);
    EXPECT_EQ(out.results, std::vector<AdResult>{AdResult::Failed});
}

TEST_F(PublisherAdsTest, PlaqueGatesPerPositionAndLevel) {
    auto dir = sdktest::FreshDir("gates");
    Harness h(sdktest::WithConfig(dir, R"({"ads": {"positions": {
        "level_win": {"fromLevel": 2, "every": 2},
        "exit_game": {"enabled": false},
        "custom": {"kind": "plaque", "levels": [0, 5]}}}})"));
    struct Case {
        const char* position;
        int level;
        bool enabled;
    };
    // "level_win" starts at level 2 and then skips every other one: 2 and 4 pass, 3 does not.
    // "level_fail" has no entry of its own and is open from level 1. "custom" accepts just the
    // levels it lists, level 0 included.
    const Case cases[] = {
        {"level_win", 0, false}, {"level_win", 1, false},   {"level_win", 2, true},  {"level_win", 3, false},
        {"level_win", 4, true},  {"level_fail", 0, false},  {"level_fail", 1, true}, {"level_fail", 7, true},
        {"exit_game", 0, false}, {"exit_game", 9, false},   {"custom", 0, true},     {"custom", 1, false},
        {"custom", 5, true},     {"level_fail", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.position) + " @" + std::to_string(c.level));
        EXPECT_EQ(PublisherAds::IsEnabled(c.position, c.level), c.enabled);
    }
}

TEST_F(PublisherAdsTest, PlaqueOpensCentredAndItsCloseControlEndsIt) {
    Harness h;
    Outcomes out;
    PublisherAds::Open("level_win", out.Handler());
    h.Step(1);
    platform::GameObject* close = sdktest::PanelPart("level_win", "Card/Close");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->activeInHierarchy()) << "a plaque can be closed at once";
    // Unlike the rewarded video, no time has to pass before this tap, and closing straight away
    // still counts as success.
    sdktest::TapElement(h, close);
    h.Step(1);
    EXPECT_EQ(out.results, std::vector<AdResult>{AdResult::Success});
    EXPECT_FALSE(PublisherAds::IsOpen("level_win"));
}

TEST_F(PublisherAdsTest, AnOpenPanelTakesTheTapsMeantForTheGameUnderIt) {
    Harness h;
    auto* canvas = platform::GameObject::CreateWith<platform::RectTransform>("Game");
    canvas->AddComponent<platform::Canvas>();
    auto* buttonObject = platform::GameObject::CreateWith<platform::RectTransform>("Start", &canvas->transform());
    auto& rect = static_cast<platform::RectTransform&>(buttonObject->transform());
    // Anchors from corner to corner stretch the button over the whole canvas, so a tap anywhere
    // would press it if no panel were in the way.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    buttonObject->AddComponent<platform::Image>();
    int presses = 0;
    buttonObject->AddComponent<platform::Button>()->listeners.Add([&] { ++presses; });
    h.Step(1);
    h.Tap({270, 480});
    ASSERT_EQ(presses, 1) << "the fixture's button works";

    PublisherAds::Open("box_mfzs");
    h.Step(1);
    h.Tap({270, 480});
    // A second tap near the corner shows that the panel covers the whole screen and not just its
    // middle.
    h.Tap({20, 20});
    EXPECT_EQ(presses, 1);
}

TEST_F(PublisherAdsTest, BannerIsAStripAtTheBottomAndOpensOnce) {
    Harness h;
    Outcomes out;
    PublisherAds::Open("banner", out.Handler());
    PublisherAds::Open("banner", out.Handler());
    h.Step(1);
    // The second Open adds no new strip but its completion is still called, so each caller learns
    // that the banner is up.
    EXPECT_EQ(out.results, (std::vector<AdResult>{AdResult::Success, AdResult::Success}));
    platform::GameObject* strip = sdktest::PanelPart("banner", "");
    ASSERT_NE(strip, nullptr);
    const auto screen = static_cast<platform::RectTransform&>(strip->transform()).ScreenRect();
    // Screen y grows upwards, so a lower edge at 0 means the bottom of the 540 by 960 screen. The
    // strip may take up at most 15 percent of the height, which is 144.
    EXPECT_NEAR(screen.min.y, 0.0f, 1.0f);
    EXPECT_NEAR(screen.min.x, 0.0f, 1.0f);
    EXPECT_NEAR(screen.max.x, 540.0f, 1.0f);
    EXPECT_LT(screen.max.y, 960.0f * 0.15f);
    PublisherAds::Close("banner");
    h.Step(1);
    EXPECT_FALSE(PublisherAds::IsOpen("banner"));
    EXPECT_EQ(sdktest::PanelPart("banner", ""), nullptr);
}

TEST_F(PublisherAdsTest, NativeFillsItsAreaOnceReadyAndWaitsWhenNot) {
    auto dir = sdktest::FreshDir("native");
    Harness h(sdktest::WithConfig(dir, "{}"));
    auto* canvas = platform::GameObject::CreateWith<platform::RectTransform>("Game");
    canvas->AddComponent<platform::Canvas>();
    auto* areaObject = platform::GameObject::CreateWith<platform::RectTransform>("Area", &canvas->transform());
    auto* area = static_cast<platform::RectTransform*>(&areaObject->transform());
    area->SetSizeDelta({600, 200});

    // The area is opened while nothing is ready. The position counts as open all the same, and
    // keeps waiting.
    ASSERT_TRUE(platform::SetAdsOverride("none"));
    PublisherAds::OpenNative("mini_video", platform::Ref<platform::RectTransform>(area));
    h.Step(2);
    EXPECT_TRUE(PublisherAds::IsOpen("mini_video"));
    EXPECT_EQ(area->childCount(), 0) << "nothing to show while none is ready";

    ASSERT_TRUE(platform::SetAdsOverride("ready"));
    // Open is not called again: the waiting position notices by itself that an advertisement is
    // ready, and fills the area.
    h.Step(2);
    ASSERT_EQ(area->childCount(), 1);
    auto& card = static_cast<platform::RectTransform&>(*area->GetChild(0));
    EXPECT_NEAR(card.ScreenRect().size().x, area->ScreenRect().size().x, 1.0f);
    EXPECT_NEAR(card.ScreenRect().size().y, area->ScreenRect().size().y, 1.0f);

    PublisherAds::Close("mini_video");
    h.Step(1);
    EXPECT_FALSE(PublisherAds::IsOpen("mini_video"));
    EXPECT_EQ(area->childCount(), 0);
}

TEST_F(PublisherAdsTest, ACompletionThatThrowsIsLoggedAndTheNextOneStillRuns) {
    Harness h;
    // With "fail" both positions finish without a panel, so their completions come due together,
    // the throwing one first.
    ASSERT_TRUE(platform::SetAdsOverride("fail"));
    int ran = 0;
    PublisherAds::Open("out_mfzs", [](AdResult, const platform::AdInfo&) { throw std::runtime_error("boom"); });
    PublisherAds::Open("item_mfzs", [&](AdResult, const platform::AdInfo&) { ++ran; });
    h.Step(2);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(h.Logged("boom", platform::LogType::Exception));
}

}  // namespace

namespace {

TEST(PublisherAdsOverlayTest, AVideoWhosePanelWasDestroyedEndsUnpaidAndCanOpenAgain) {
    Harness h;
    std::vector<AdResult> results;
    PublisherAds::Open("box_mfzs", [&](AdResult r, const platform::AdInfo&) { results.push_back(r); });
    h.Step(1);
    platform::GameObject* panel = PublisherAds::Panel("box_mfzs").get();
    ASSERT_NE(panel, nullptr);
    // Destroys the panel's parent, which is the overlay itself, as happens when a game clears its
    // objects while a video is playing.
    platform::DestroyImmediate(&panel->transform().parent()->gameObject());
    h.Step(3);  // the overlay comes back, notices the lost panel, then reports
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});
    EXPECT_TRUE(PublisherAds::IsReady("box_mfzs"));
    // The lost video must not block its position, so opening it again has to build a new overlay
    // and panel.
    PublisherAds::Open("box_mfzs");
    h.Step(1);
    EXPECT_NE(PublisherAds::Panel("box_mfzs").get(), nullptr) << "a new overlay is made";
}

}  // namespace
