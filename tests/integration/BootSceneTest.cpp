#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "platform/content/Content.h"
#include "platform/core/BuildSettings.h"
#include "platform/testing/Harness.h"

using namespace platform;
using platform::testing::Harness;

// The game's own content, as the program loads it.
class GameContent : public ::testing::Test {
protected:
    void SetUp() override { RegisterGameTypes(); }
};

TEST_F(GameContent, ValidatesWithoutErrors) {
    Harness h;
    ASSERT_TRUE(h.contentErrors().empty()) << h.contentErrors().front();
    auto errors = Content::Validate();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GameContent, TheBootSceneRunsAndItsSpinnerTurns) {
    Harness h;
    ASSERT_TRUE(h.LoadScene(BuildSettings::Current().scenes.front()));
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
    GameObject* spinner = GameObject::Find("LoadingCanvas/Spinner");
    ASSERT_NE(spinner, nullptr);
    h.StepSeconds(0.25f);
    float z = spinner->transform().localEulerAngles().z;
    EXPECT_NEAR(z, 300.0f, 2.0f) << "a quarter second at -240 degrees per second";
    h.StepSeconds(2);
    EXPECT_FALSE(h.Logged("", LogType::Error)) << "no error line in two seconds of the boot scene";
    EXPECT_FALSE(h.Logged("", LogType::Exception));
}
