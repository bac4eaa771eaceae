/*
 * Loads the real game content and runs the first scene of the build list for a little over two
 * seconds. The content must validate, the spinner must turn at its set speed, and the log must
 * stay free of errors.
 */
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "platform/content/Content.h"
#include "platform/core/BuildSettings.h"

using namespace platform;
using gametest::GameHarness;

// The game's own content, as the program loads it.
TEST(GameContent, ValidatesWithoutErrors) {
    GameHarness h;
    ASSERT_TRUE(h.contentErrors().empty()) << h.contentErrors().front();
    auto errors = Content::Validate();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(GameContent, TheBootSceneRunsAndItsSpinnerTurns) {
    GameHarness h;
    ASSERT_TRUE(h.LoadScene(BuildSettings::Current().scenes.front()));
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
    GameObject* spinner = GameObject::Find("LoadingCanvas/Spinner");
    ASSERT_NE(spinner, nullptr);
    h.StepSeconds(0.25f);
    // A quarter second turns it by -60 degrees, which reads as 300 between 0 and 360.
    float z = spinner->transform().localEulerAngles().z;
    EXPECT_NEAR(z, 300.0f, 2.0f) << "a quarter second at -240 degrees per second";
    h.StepSeconds(2);
    EXPECT_FALSE(h.Logged("", LogType::Error)) << "no error line in two seconds of the boot scene";
    EXPECT_FALSE(h.Logged("", LogType::Exception));
}
