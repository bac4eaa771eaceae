/*
 * Drives a DNZQManager bridge through ads, tips, native messages, statistics and the back key, and
 * judges it by the scene objects it switches and the SDK calls it leaves in the SdkEvents record.
 * The harness comes first in every case; channel and ads overrides are then set ahead of the call
 * they should affect. Requests are recorded at once, while their outcome is checked after stepping
 * frames. Table tests build a new harness and bridge per row, so recorded calls and scene state do
 * not carry over.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include "ServicesTestSupport.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/sdk/PublisherCore.h"
#include "platform/sdk/SdkEvents.h"
#include "platform/ui/Strings.h"

using gametest::GameHarness;
using platform::SdkEvents;
using servicestest::MakeBridge;
using servicestest::Opened;

namespace {

// The tips as the Chinese table words them; each test below plays in Chinese.
constexpr const char* kNoVideo = "沒有视频广告";
// Expected both when a video fails and when one is watched to the end with no action to pay.
constexpr const char* kVideoFailed = "打开视频失败";

// A hidden label counts as no tip whatever text it still holds, so "" in the tables below means
// that nothing is on screen.
std::string ShownTip(const servicestest::BridgeScene& s) {
    return s.tip->gameObject().activeSelf() ? s.tip->text : std::string();
}

TEST(DNZQManagerTest, ChannelTestsTreatDesktopAndTheStoresAsNormalChannels) {
    struct Case {
        const char* channel;
        bool testChannel;
    };
    // Matching is exact: "Common" with a capital and "sucai " with a trailing space are not test
    // channels, though "common" and "sucai" are.
    const Case cases[] = {{"sucai", true}, {"common", true},  {"desktop", false}, {"oppo", false},
                          {"vivo", false}, {"Common", false}, {"sucai ", false},  {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        GameHarness h;
        auto s = MakeBridge();
        // Set after the bridge exists, so GetChannel has to answer for the channel in force at the
        // call, not the one at creation.
        platform::PublisherCore::SetChannelOverride(c.channel);
        EXPECT_EQ(s.bridge->GetChannel(), c.testChannel);
        EXPECT_TRUE(s.bridge->GetChannel(c.channel));
        // One extra letter rules out a prefix match: "oppo" must not answer to "oppox".
        EXPECT_FALSE(s.bridge->GetChannel(std::string(c.channel) + "x"));
    }
}

TEST(DNZQManagerTest, RewardedVideoOutcomesAndTipsPerChannel) {
    struct Case {
        const char* channel;
        const char* ads;
        // True where the action runs before OnShowAd returns, without any frame passing.
        bool paidInsideTheCall;
        int paidAfterWatching;  // -1: nothing to watch
        const char* tip;
        // Expected number of recorded Open requests. A video that fails was still requested and
        // counts 1; with "none" no request is made at all.
        int opened;
    };
    // The test channels pay at once and open nothing, even with ads set to "none" or "fail".
    // Elsewhere the ads setting decides: "none" gives the no-video tip, "fail" the failure tip
    // after one request, and "ready" pays once the video has been watched.
    const Case cases[] = {
        {"sucai", "none", true, -1, "", 0},           {"common", "fail", true, -1, "", 0},
        {"desktop", "none", false, -1, kNoVideo, 0},  {"vivo", "none", false, -1, kNoVideo, 0},
        {"oppo", "fail", false, -1, kVideoFailed, 1}, {"desktop", "ready", false, 1, "", 1},
        {"oppo", "ready", false, 1, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.channel) + " / " + c.ads);
        GameHarness h;
        platform::Strings::SetLanguage("zh");
        platform::PublisherCore::SetChannelOverride(c.channel);
        ASSERT_TRUE(platform::SetAdsOverride(c.ads));
        auto s = MakeBridge();
        int paid = 0;
        s.bridge->OnShowAd("out_mfzs", [&] { ++paid; });
        EXPECT_EQ(paid, c.paidInsideTheCall ? 1 : 0);
        h.Step(2);
        if (c.paidAfterWatching >= 0) {
            EXPECT_EQ(paid, 0) << "nothing is paid before the video was watched";
            servicestest::WatchVideo(h, "out_mfzs");
            EXPECT_EQ(paid, c.paidAfterWatching);
        }
        EXPECT_EQ(ShownTip(s), c.tip);
        EXPECT_EQ(Opened("out_mfzs"), c.opened);
        h.Step(10);
        // Ten more frames would expose a late second payment. The -1 rows clamp to zero: "vivo"
        // with "none" expects max(0, -1) = 0, and "oppo" with "ready" expects max(0, 1) = 1.
        EXPECT_EQ(paid, c.paidInsideTheCall ? 1 : std::max(0, c.paidAfterWatching)) << "paid at most once";
    }
}

// Both requests use the same position on one bridge, so an action kept from the failed request
// would be paid by the second one and leave first at 1.
TEST(DNZQManagerTest, AFailedVideoPaysNothingAndALaterSuccessPaysOnlyItsOwnAction) {
    GameHarness h;
    platform::Strings::SetLanguage("zh");
    platform::PublisherCore::SetChannelOverride("desktop");
    auto s = MakeBridge();
    int first = 0, second = 0;
    ASSERT_TRUE(platform::SetAdsOverride("fail"));
    s.bridge->OnShowAd("level_win_mfzs", [&] { ++first; });
    h.Step(2);
    EXPECT_EQ(ShownTip(s), kVideoFailed);
    ASSERT_TRUE(platform::SetAdsOverride("ready"));
    s.bridge->OnShowAd("level_win_mfzs", [&] { ++second; });
    servicestest::WatchVideo(h, "level_win_mfzs");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(DNZQManagerTest, SuccessWithoutAnActionShowsTheFailureTip) {
    GameHarness h;
    platform::Strings::SetLanguage("zh");
    platform::PublisherCore::SetChannelOverride("desktop");
    auto s = MakeBridge();
    // A null action must survive the whole video. Watching it to the end then gives the failure
    // tip, because there is nothing to pay.
    s.bridge->OnShowAd("fast_mfzs", nullptr);
    servicestest::WatchVideo(h, "fast_mfzs");
    EXPECT_EQ(ShownTip(s), kVideoFailed);
}

TEST(DNZQManagerTest, TipRisesForOneSecondThenHidesAndANewTipStartsOver) {
    GameHarness h;
    auto s = MakeBridge();
    s.bridge->ShowTip("one");
    EXPECT_TRUE(s.tip->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(s.tip->transform().localPosition().y, -180.0f);
    EXPECT_EQ(s.tip->text, "one");
    // The label moves from y = -180 to 0 within one second, so this samples it midway.
    h.StepSeconds(0.5f);
    const float halfway = s.tip->transform().localPosition().y;
    // Out-quadratic easing at half time has covered 1 - 0.5 * 0.5 = 0.75 of the way, which leaves
    // y at -45. The bound is -55, with 10 units of slack for frame timing; a linear move would
    // stand at -90 and fail.
    EXPECT_GT(halfway, -180.0f * 0.25f - 10.0f) << "out-quadratic: three quarters of the way at half time";
    EXPECT_LT(halfway, 0.0f);

    s.bridge->ShowTip("two");
    EXPECT_FLOAT_EQ(s.tip->transform().localPosition().y, -180.0f);
    // This is 1.2 seconds after "one" and 0.7 after "two". The first move would have ended by now,
    // so the label stays visible only if the second tip replaced it.
    h.StepSeconds(0.7f);
    EXPECT_TRUE(s.tip->gameObject().activeSelf()) << "the older move must not hide the newer tip";
    EXPECT_EQ(s.tip->text, "two");
    // Brings "two" to 1.1 seconds, past its end. The label hides at y = 0, and the next ShowTip
    // has to put it back to -180 itself.
    h.StepSeconds(0.4f);
    EXPECT_FALSE(s.tip->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(s.tip->transform().localPosition().y, 0.0f);
}

TEST(DNZQManagerTest, WithoutOptionalPartsTheSdkCallsAreStillMade) {
    GameHarness h;
    platform::PublisherCore::SetChannelOverride("desktop");
    ASSERT_TRUE(platform::SetAdsOverride("none"));
    // The scene objects are still created, only not assigned to the bridge, so the test can check
    // that the label stays untouched.
    auto s = MakeBridge(false);
    s.bridge->ShowTip("nothing to show it on");
    s.bridge->OnShowAdPlaque("level_fail", 3);
    s.bridge->OnShowMSG("load_msg");
    s.bridge->OnHideMSG("load_msg");
    s.bridge->OnShowAd("out_mfzs", [] {});
    h.Step(2);
    EXPECT_FALSE(s.tip->gameObject().activeSelf());
    EXPECT_EQ(Opened("level_fail"), 1);
    EXPECT_EQ(Opened("load_msg", "OpenNative"), 1);
    // This one opening comes from OnHideMSG, which brings the banner back even with no areas
    // assigned.
    EXPECT_EQ(Opened("banner"), 1);
}

TEST(DNZQManagerTest, PlaqueShowsTheMainAreaAndOpensOnlyWhereTheLevelIsEnabled) {
    struct Case {
        const char* position;
        int level;
        int opened;
    };
    // Level 0 keeps the win and fail plaques shut, while "exit_game" opens at level 0 too.
    const Case cases[] = {
        {"level_fail", 0, 0}, {"level_fail", 1, 1}, {"level_win", 0, 0}, {"level_win", 4, 1}, {"exit_game", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.position) + " @" + std::to_string(c.level));
        GameHarness h;
        auto s = MakeBridge();
        // Hidden beforehand so that the check below proves the call itself shows the area, also in
        // the rows where no plaque opens.
        s.mainArea->gameObject().SetActive(false);
        s.bridge->OnShowAdPlaque(c.position, c.level);
        EXPECT_TRUE(s.mainArea->gameObject().activeSelf());
        EXPECT_EQ(Opened(c.position), c.opened);
        // The request is already on record; the open state is read one frame later.
        h.Step(1);
        EXPECT_EQ(platform::PublisherAds::IsOpen(c.position), c.opened == 1);
    }
}

TEST(DNZQManagerTest, BannerAndLoadMsgTakeTurns) {
    GameHarness h;
    auto s = MakeBridge();
    s.bridge->HideAdBanner();
    EXPECT_FALSE(platform::PublisherAds::IsOpen("banner"));

    s.bridge->OnShowMSG("load_msg");
    h.Step(1);
    EXPECT_TRUE(s.bottomArea->gameObject().activeSelf());
    EXPECT_FALSE(s.mainArea->gameObject().activeSelf());
    EXPECT_TRUE(platform::PublisherAds::IsOpen("load_msg"));
    EXPECT_FALSE(platform::PublisherAds::IsOpen("banner"));
    EXPECT_EQ(s.bottomArea->childCount(), 1) << "the native fills the bottom area";

    s.bridge->OnHideMSG("load_msg");
    h.Step(1);
    EXPECT_FALSE(s.bottomArea->gameObject().activeSelf());
    EXPECT_FALSE(platform::PublisherAds::IsOpen("load_msg"));
    EXPECT_TRUE(platform::PublisherAds::IsOpen("banner")) << "the banner comes back even though it was hidden before";

    const auto calls = SdkEvents::Read("publisher.ads");
    std::vector<std::string> order;
    for (const auto& j : calls) {
        const std::string call = j["call"];
        // Other recorded ad calls are skipped, so only openings and closings take part in the
        // order.
        if (call == "Open" || call == "Close" || call == "OpenNative")
            order.push_back(call + " " + j["args"].value("position", ""));
    }
    // The first entry comes from HideAdBanner, the next two from OnShowMSG and the last two from
    // OnHideMSG. The banner is therefore asked to open before the native is asked to close.
    const std::vector<std::string> expected = {"Close banner", "OpenNative load_msg", "Close banner", "Open banner",
                                               "Close load_msg"};
    EXPECT_EQ(order, expected);
}

TEST(DNZQManagerTest, MainNativeOpensInItsAreaAndCloses) {
    GameHarness h;
    auto s = MakeBridge();
    s.bridge->OnShowZq();
    h.Step(1);
    EXPECT_TRUE(platform::PublisherAds::IsOpen("mini_video"));
    // The area starts without children, so the single child is the opened native; closing it must
    // bring the count back to 0.
    EXPECT_EQ(s.mainArea->childCount(), 1);
    s.bridge->OnHideZq();
    h.Step(1);
    EXPECT_FALSE(platform::PublisherAds::IsOpen("mini_video"));
    EXPECT_EQ(s.mainArea->childCount(), 0);
}

TEST(DNZQManagerTest, DelayedMessageRoutinesWaitGameTime) {
    GameHarness h;
    auto s = MakeBridge();
    // The wait ends between 0.9 and 1.1 seconds of stepped time, and the routine then shows the
    // bottom area as well as the native.
    s.bridge->StartRoutine(s.bridge->DelayInvoke());
    h.StepSeconds(0.9f);
    EXPECT_FALSE(platform::PublisherAds::IsOpen("load_msg"));
    h.StepSeconds(0.2f);
    EXPECT_TRUE(platform::PublisherAds::IsOpen("load_msg"));
    EXPECT_TRUE(s.bottomArea->gameObject().activeSelf());

    // This wait ends between 0.4 and 0.6 seconds. Unlike OnHideMSG, the routine closes just the
    // native.
    s.bridge->StartRoutine(s.bridge->DelayInvokeHideMSG());
    h.StepSeconds(0.4f);
    EXPECT_TRUE(platform::PublisherAds::IsOpen("load_msg"));
    h.StepSeconds(0.2f);
    EXPECT_FALSE(platform::PublisherAds::IsOpen("load_msg"));
    EXPECT_TRUE(s.bottomArea->gameObject().activeSelf()) << "the area and the banner are left as they are";
}

TEST(DNZQManagerTest, StatisticsEventsNameTheLevelAndTheirAttributes) {
    GameHarness h;
    auto s = MakeBridge();
    s.bridge->OnTjStartLevel(0);
    s.bridge->OnTjStartWin(12);
    s.bridge->OnTjLevelFail(7);
    s.bridge->OnTjCustom("app_home_show");
    s.bridge->OnTjCustom("ad_video_ready", "ad_pos", "item_mfzs");
    const auto lines = SdkEvents::Read("publisher.stats");
    // Stops the test on a wrong count, since the lines below index up to 4.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["call"], "LevelStart");
    EXPECT_EQ(lines[0]["args"]["level"], "L_0");
    EXPECT_EQ(lines[1]["call"], "LevelFinish");
    EXPECT_EQ(lines[1]["args"], (nlohmann::json{{"level", "L_12"}, {"score", ""}}));
    EXPECT_EQ(lines[2]["call"], "LevelFail");
    EXPECT_EQ(lines[2]["args"], (nlohmann::json{{"level", "L_7"}, {"score", ""}}));
    // An event sent without attributes records an empty object, not a missing key.
    EXPECT_EQ(lines[3]["args"], (nlohmann::json{{"event", "app_home_show"}, {"attributes", nlohmann::json::object()}}));
    EXPECT_EQ(lines[4]["args"],
              (nlohmann::json{{"event", "ad_video_ready"}, {"attributes", {{"ad_pos", "item_mfzs"}}}}));
}

TEST(DNZQManagerTest, BackKeyOpensTheChannelDialogElseTheExitPanelElseNothing) {
    struct Case {
        const char* name;
        bool channelDialog;
        bool exitPanelSet;
        bool dialogOpens;
        bool panelShows;
    };
    const Case cases[] = {
        {"channel dialog", true, true, true, false},
        {"exit panel", false, true, false, true},
        {"nothing", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The process id keeps parallel test processes apart, and clearing the folder stops one
        // row from reading the previous row's publisher.json.
        auto dir = std::filesystem::temp_directory_path() / ("skewer-bridge-back-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        { std::ofstream(dir / "publisher.json") << (c.channelDialog ? R"({"payment": {"exitDialog": true}})" : "{}"); }
        platform::testing::HarnessOptions o;
        // The folder and its publisher.json must be ready before the harness is constructed with
        // these options.
        o.dataDir = dir;
        GameHarness h(o);
        auto s = MakeBridge();
        // Clears only the bridge's reference. The panel object lives on, so its active flag can
        // still be checked.
        if (!c.exitPanelSet) s.bridge->ExitPanel = {};
        h.Step(1);
        h.PressKey(platform::Key::Escape);
        h.Step(1);
        EXPECT_EQ(platform::PublisherAds::Panel("exitDialog") ? true : false, c.dialogOpens);
        EXPECT_EQ(s.exitPanel->activeSelf(), c.panelShows);
    }
}

}  // namespace
