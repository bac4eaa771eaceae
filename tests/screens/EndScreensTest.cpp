// The plain win panel and the lose panel: their openings, their one-shot buttons, the lose
// screen's plaque per channel and its statistics event.
#include <gtest/gtest.h>

#include "ScreenTestSupport.h"
#include "game/GameEvents.h"
#include "screens/LoseController.h"
#include "screens/WinController.h"

using platform::GameObject;
using screentest::ScreenWorld;

namespace {

// The banner and the titles unfold in height: 0 is folded away, 1 is full size.
float YScale(platform::Transform* t) { return t->localScale().y; }

}  // namespace

TEST(WinPanel, EachShowingReplaysTheOpeningAndTheButtonGrowsInLate) {
    ScreenWorld w;
    GameObject* root = w.Spawn("ui-win");
    auto* win = root->GetComponent<WinController>();
    ASSERT_NE(win, nullptr);
    // The second pass starts from a finished opening that was switched off and on at the end of
    // the first. The start values are checked before any step, so activation itself has to put
    // them back.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE("showing " + std::to_string(showing + 1));
        EXPECT_FLOAT_EQ(win->overlay->color.a, 0) << "the overlay starts clear";
        EXPECT_FLOAT_EQ(YScale(win->BannerTransform.get()), 0);
        EXPECT_FALSE(win->ContinueButton->gameObject().activeSelf());
        w.h.Step(1);
        EXPECT_TRUE(win->ContinueButton->gameObject().activeSelf()) << "shown at the grow's first update";
        EXPECT_FLOAT_EQ(win->ContinueTransform->localScale().x, 0);
        // By now the overlay and the banner have finished, while the button is still within its
        // delay.
        w.h.StepSeconds(0.6f);
        EXPECT_NEAR(win->overlay->color.a, 0.4f, 1e-5f);
        EXPECT_FLOAT_EQ(YScale(win->BannerTransform.get()), 1);
        EXPECT_FLOAT_EQ(YScale(win->WinTextTransform.get()), 1);
        EXPECT_FLOAT_EQ(win->ContinueTransform->localScale().x, 0) << "the button waits 0.7 s";
        // About 1.45 s after the opening, so the 0.7 s delay and the growth after it are both
        // over.
        w.h.StepSeconds(0.85f);
        EXPECT_FLOAT_EQ(win->ContinueTransform->localScale().x, 1);
        root->SetActive(false);
        root->SetActive(true);
    }
}

TEST(WinPanel, ContinueLoadsTheNextLevelOnce) {
    ScreenWorld w;
    GameData::level = 4;
    GameObject* root = w.Spawn("ui-win");
    // Continue loads another scene, and the test still reads the panel afterwards, so the panel
    // has to survive the load.
    platform::DontDestroyOnLoad(root);
    // Lets the button grow to full size first; at scale 0 it has no area to tap.
    w.h.StepSeconds(1.5f);
    auto* win = root->GetComponent<WinController>();
    w.TapAt(root, "Continue/Button");
    EXPECT_FALSE(root->activeSelf());
    EXPECT_FALSE(win->ContinueButton->interactable);
    EXPECT_EQ(w.loadedBuildIndices, (std::vector<int>{5}));
    // Pressed directly, since the panel is hidden and a tap could not reach the button. The two
    // steps after it give a second load time to show up.
    win->ContinueButton->Press();
    w.h.Step(2);
    EXPECT_EQ(w.loadedBuildIndices.size(), 1u) << "an inert button loads nothing more";
}

namespace {

class LosePanel : public ::testing::Test {
protected:
    ScreenWorld w;
    GameObject* root = nullptr;
    LoseController* lose = nullptr;

    void Open() {
        GameData::level = 3;
        root = w.Spawn("ui-lose");
        // Kept across scene loads, because the retry test loads a scene and then goes on reading
        // root and lose.
        platform::DontDestroyOnLoad(root);
        lose = root->GetComponent<LoseController>();
        ASSERT_NE(lose, nullptr);
    }
};

}  // namespace

TEST_F(LosePanel, TheOpeningDarkensThenDropsTheTitleThenGrowsTheRetryButton) {
    Open();
    struct Check {
        // Seconds since the panel opened, not since the row before. The rows fall between the
        // stages: the title is folded at 1.05 and full at 1.6, when the button is still at 0, and
        // the button is full at 2.5.
        float at;
        float overlay;
        float title;
        float retry;
    } checks[] = {{0.4f, 0.9f, 0, 0}, {1.05f, 0.9f, 0, 0}, {1.6f, 0.9f, 1, 0}, {2.5f, 0.9f, 1, 1}};
    float now = 0;
    for (const Check& c : checks) {
        // Steps only the difference between rows: 0.4, then 0.65, 0.55 and 0.9 s.
        w.h.StepSeconds(c.at - now);
        now = c.at;
        SCOPED_TRACE("at " + std::to_string(c.at) + " s");
        EXPECT_NEAR(lose->overlay->color.a, c.overlay, 1e-5f);
        EXPECT_FLOAT_EQ(YScale(lose->FailTextTransform.get()), c.title);
        EXPECT_FLOAT_EQ(lose->RetryTransform->localScale().x, c.retry);
    }
    EXPECT_TRUE(lose->RetryButton->IsInteractable());
}

TEST_F(LosePanel, TheOpeningTakesItsTimingsFromTheTemplatesFields) {
    Open();
    w.h.StepSeconds(2.5f);
    root->SetActive(false);
    // Changed while the panel is hidden, so that the next activation plays the opening with the
    // new values.
    lose->overlayFade.to = 0.5f;
    lose->titleGrow.delay = 0;
    lose->retryGrow.delay = 0.2f;
    root->SetActive(true);
    w.h.StepSeconds(1);
    // With the template's own timings the title and the button would still be folded away here.
    EXPECT_NEAR(lose->overlay->color.a, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(YScale(lose->FailTextTransform.get()), 1);
    EXPECT_FLOAT_EQ(lose->RetryTransform->localScale().x, 1);
}

TEST(LosePanelChannels, TheFailPlaqueIsAskedForOncePerLossOnTheChannelsMoment) {
    struct Case {
        const char* channel;
        int atOpening;
        // A running total, not an increase: 1 and 1 for oppo means that retrying asks for no
        // second plaque, while 0 and 1 for vivo and common means that the retry is what asks.
        int afterRetry;
    } cases[] = {{"oppo", 1, 1}, {"vivo", 0, 1}, {"common", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        ScreenWorld world;
        // Has to come after the ScreenWorld constructor, which sets the common channel, and before
        // the panel is spawned, as oppo asks during the opening.
        platform::PublisherCore::SetChannelOverride(c.channel);
        GameData::level = 3;
        GameObject* panel = world.Spawn("ui-lose");
        platform::DontDestroyOnLoad(panel);
        EXPECT_EQ(world.Opened("level_fail"), c.atOpening);
        world.h.StepSeconds(2.5f);
        world.TapAt(panel, "Retry/Button");
        EXPECT_EQ(world.Opened("level_fail"), c.afterRetry);
    }
}

TEST_F(LosePanel, RetryRestartsTheSameLevelOnceAndReportsIt) {
    Open();
    w.h.StepSeconds(2.5f);
    w.TapAt(root, "Retry/Button");
    EXPECT_FALSE(root->activeSelf());
    EXPECT_FALSE(lose->RetryButton->interactable);
    EXPECT_EQ(ScreenWorld::Played("mousedown"), 1);
    EXPECT_EQ(platform::Vibration::CountRecorded("Peek"), 1);
    auto stats = w.CustomEvents("self_InGame");
    ASSERT_EQ(stats.size(), 1u);
    // The values are strings, and the level is GameData::level as stored, 3, not the number one
    // higher that the HUD displays.
    EXPECT_EQ(stats[0]["args"]["attributes"], (nlohmann::json{{"level", "3"}, {"result", "0"}, {"again", "0"}}));
    EXPECT_EQ(w.loadedBuildIndices.size(), 1u) << "the same scene again";
    EXPECT_EQ(GameData::level, 3) << "failing does not change the level";

    lose->RetryButton->Press();
    w.h.Step(2);
    EXPECT_EQ(w.CustomEvents("self_InGame").size(), 1u) << "a second press does nothing";
}

TEST_F(LosePanel, TheBottomAdvertisementOpensWithThePanelAndClosesWithIt) {
    Open();
    EXPECT_EQ(w.Events("publisher.ads", "OpenNative").size(), 1u);
    root->SetActive(false);
    int closes = 0;
    // Closes for other positions do not count; an event without a position reads as an empty
    // string and is passed over.
    for (auto& e : w.Events("publisher.ads", "Close"))
        if (e["args"].value("position", "") == "load_msg") ++closes;
    EXPECT_EQ(closes, 1);
}

// The screens say when they cover the level; the hand listens (the screens never reach for it).
TEST(EndScreens, EachCoversTheLevelWhileShownAndUncoversItWhenHidden) {
    for (const char* screen : {"ui-winbonus", "ui-win", "ui-lose"}) {
        SCOPED_TRACE(screen);
        ScreenWorld w;
        std::vector<bool> reports;
        // Subscribed before the screen is spawned, because the first report comes as it opens.
        const int id = events::Subscribe<events::LevelCovered>(
            [&reports](const events::LevelCovered& e) { reports.push_back(e.covered); });
        GameObject* root = w.Spawn(screen);
        w.h.StepSeconds(0.5f);
        root->SetActive(false);
        // The handler holds a reference to reports, so it must be gone before that vector goes out
        // of scope at the end of the pass.
        events::Unsubscribe(id);
        EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    }
}
