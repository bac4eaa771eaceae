/*
 * Checks the settings panel: its sound switch, the "Toggle" preference behind it, and the parts
 * that depend on the channel. The helpers read the live state of the sound player, the music and
 * the knob, so a test can compare what is heard with what is shown and saved. The switch changes
 * the sound at once, while the preference is written on closing. The restart test relies on that
 * order, running two harnesses over one data directory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "MenuTestSupport.h"
#include "flow/GameController.h"
#include "menus/Settings.h"
#include "platform/core/Prefs.h"
#include "services/DNZQManager.h"
#include "services/SoundPlayer.h"

using namespace menutest;

namespace {

bool SoundOn() { return SoundPlayer::instance->sounds->enabled(); }
bool MusicOn() { return DNZQManager::instance->BGM->enabled(); }

void OpenSettings(gametest::GameHarness& h) {
    TapOn(h, "MainMenu/SettingsButton");
    ASSERT_TRUE(Shown("Settings"));
}

// The knob's offset is signed: positive is on, and the same distance below zero is off.
glm::vec2 KnobAt() { return Get<Settings>("Settings").handleToggle->anchoredPosition(); }

}  // namespace

TEST(SettingsPanel, ANewInstallationStartsWithSoundOn) {
    MenuHarness h;
    ProgressedPlayer(h);
    LoadMenus(h);
    OpenSettings(h);
    EXPECT_TRUE(Get<platform::Toggle>("Settings/Panel/Sound/Switch").isOn());
    EXPECT_TRUE(SoundOn());
    EXPECT_TRUE(MusicOn());
    EXPECT_GT(KnobAt().x, 0) << "the knob sits on the 'on' side";
}

TEST(SettingsPanel, TheSoundChoiceIsSavedByTheCloseButtonAndComesBackAfterARestart) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("skewer-settings-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    platform::testing::HarnessOptions o;
    // Both harnesses below get this directory, so the second finds what the first one saved.
    o.dataDir = data;
    {
        MenuHarness h("ready", o);
        ProgressedPlayer(h);
        LoadMenus(h);
        OpenSettings(h);
        float onX = KnobAt().x;
        TapOn(h, "Settings/Panel/Sound/Switch");
        EXPECT_FALSE(SoundOn()) << "switching is heard at once";
        EXPECT_FALSE(MusicOn());
        EXPECT_FLOAT_EQ(KnobAt().x, -onX);
        EXPECT_FALSE(platform::Prefs::HasKey("Toggle")) << "only the close button saves";
        TapOn(h, "Settings/Panel/Close");
        EXPECT_FALSE(Shown("Settings"));
        EXPECT_EQ(platform::Prefs::GetInt("Toggle", -1), 0);
    }
    {
        MenuHarness h("ready", o);
        // Both halves run in one process, so the preferences are read again to stand for a real
        // restart.
        platform::Prefs::Reload();
        ProgressedPlayer(h);
        LoadMenus(h);
        OpenSettings(h);
        EXPECT_FALSE(Get<platform::Toggle>("Settings/Panel/Sound/Switch").isOn());
        EXPECT_FALSE(SoundOn());
        EXPECT_FALSE(MusicOn());
        // Starting from the saved 0, one tap turns the sound on and closing must then store 1.
        TapOn(h, "Settings/Panel/Sound/Switch");
        TapOn(h, "Settings/Panel/Close");
        EXPECT_EQ(platform::Prefs::GetInt("Toggle", -1), 1);
        EXPECT_TRUE(SoundOn());
    }
    std::filesystem::remove_all(data);
}

TEST(SettingsPanel, TheChannelDecidesTheFeedbackButtonAndTheNotice) {
    struct Case {
        const char* channel;
        bool feedback;
        bool notice;
    };
    for (const Case& c : {Case{"vivo", true, false}, Case{"oppo", false, true}, Case{"desktop", false, false}}) {
        SCOPED_TRACE(c.channel);
        MenuHarness h;
        // Replaces the "desktop" channel set by the MenuHarness constructor, and has to come
        // before LoadMenus so that the panel is built for this channel.
        platform::PublisherCore::SetChannelOverride(c.channel);
        ProgressedPlayer(h);
        LoadMenus(h);
        OpenSettings(h);
        EXPECT_EQ(Shown("Settings/Panel/Feedback"), c.feedback);
        EXPECT_EQ(Shown("Settings/Panel/OppoNotice"), c.notice);
        if (!c.feedback) continue;
        TapOn(h, "Settings/Panel/Feedback");
        EXPECT_TRUE(Shown("Settings/Panel/FeedbackPanel"));
        TapOn(h, "Settings/Panel/FeedbackPanel/Sure");
        EXPECT_FALSE(Shown("Settings/Panel/FeedbackPanel"));
    }
}

TEST(SettingsPanel, TheSavedChoiceIsHeardFromTheBootOnNotFromTheFirstOpening) {
    for (int saved : {0, 1}) {
        SCOPED_TRACE("Toggle " + std::to_string(saved));
        MenuHarness h;
        // Stored before the scene loads, because the test is about what the boot itself does with
        // the value. The settings panel is not opened at any point here.
        platform::Prefs::SetInt("Toggle", saved);
        ASSERT_TRUE(h.LoadScene("Init"));
        h.Step(2);
        EXPECT_EQ(SoundOn(), saved == 1);
        EXPECT_EQ(MusicOn(), saved == 1);
        // Starting a level must not switch the sound back on, so the choice is checked again half
        // a second into it.
        GameController::instance->LoadLevel(1);
        h.StepSeconds(0.5f);
        EXPECT_EQ(SoundOn(), saved == 1) << "the first level plays as the player chose";
    }
}
