/*
 * Drives the exit panel through taps and the Escape key, and checks its effect on the time scale,
 * the "exit_game" plaque and the quit request. Progress is set before the menus load in each test,
 * because the menus are then built for that player. The results are read from the platform's
 * static state.
 */
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "menus/ExitPanelScript.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

using namespace menutest;

TEST(ExitPanel, OpeningPausesTheGameAndClosingRestoresTheTimeScaleExactly) {
    struct Case {
        float timeScale;
        const char* button;
    };
    // The odd scales 0.37 and 2.5 prove that closing puts back the value found on opening, not a
    // plain 1.
    const Case cases[] = {{1.0f, "cancel"}, {1.0f, "close"}, {0.37f, "cancel"}, {2.5f, "close"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " at time scale " + std::to_string(c.timeScale));
        MenuHarness h("none");  // no "exit_game" plaque over the panel
        ProgressedPlayer(h);
        LoadMenus(h);
        platform::Time::SetTimeScale(c.timeScale);
        TapOn(h, "MainMenu/ExitButton");
        ASSERT_TRUE(Shown("ExitPanel"));
        EXPECT_EQ(platform::Time::timeScale(), 0.0f);
        double before = platform::Time::time();
        h.StepSeconds(0.5f);
        EXPECT_EQ(platform::Time::time(), before) << "scaled time stands still";
        TapOn(h, std::string("ExitPanel/bg/") + c.button);
        EXPECT_FALSE(Shown("ExitPanel"));
        EXPECT_EQ(platform::Time::timeScale(), c.timeScale);
        EXPECT_FALSE(platform::Application::quitRequested());
    }
}

TEST(ExitPanel, OpeningAsksForTheExitPlaque) {
    MenuHarness h;
    ProgressedPlayer(h);
    LoadMenus(h);
    TapOn(h, "MainMenu/ExitButton");
    h.Step();
    EXPECT_TRUE(platform::PublisherAds::IsOpen("exit_game"));
}

TEST(ExitPanel, TheBackKeyOpensItAndSureQuits) {
    MenuHarness h("none");
    ProgressedPlayer(h);
    LoadMenus(h);
    h.PressKey(platform::Key::Escape);
    h.Step();
    ASSERT_TRUE(Shown("ExitPanel"));
    TapOn(h, "ExitPanel/bg/sure");
    EXPECT_TRUE(platform::Application::quitRequested());
    // The quit request is static, so it is withdrawn here rather than left raised when the test
    // ends.
    platform::Application::ClearQuitRequest();
}
