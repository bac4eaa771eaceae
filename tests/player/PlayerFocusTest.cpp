/*
 * Checks which enemy the camera focuses on while the player stands at a stop, and when it lets go.
 * The fixture rides to the stop first; tests then switch enemies off through their active flag,
 * run frames, and compare the target's name, with an empty name for no target.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PathFixture.h"
#include "characters/EnemyController.h"
#include "player/CameraController.h"

using pathtest::PathLevel;

namespace {

class Focus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(level.ok);
        level.Start();
        stop = level.Node("Stop");
        const glm::vec3 at = stop->transform().position();
        level.StepUntil([&] { return level.Position() == at; });
        level.h.Step(1);
        ASSERT_TRUE(stop->activated);
    }
    EnemyController& Enemy(const std::string& name) {
        return *level.Object("Enemies/" + name)->GetComponent<EnemyController>();
    }
    std::string Target() {
        platform::GameObject* t = level.player->camComp->focusTarget().get();
        return t ? t->name : "";
    }

    PathLevel level{"focus.json"};
    NavigationNode* stop = nullptr;
};

}  // namespace

TEST_F(Focus, TheCameraTurnsToTheNearestLiveEnemyOfTheStop) {
    struct Case {
        std::vector<const char*> down;
        const char* expected;
    };
    // All rows share one level and enemies stay down, so each row adds to the one before and their
    // order matters.
    const Case cases[] = {
        {{}, "Near"},
        {{"Near"}, "Left"},  // Left and Right are as near: the earlier in the list wins
        {{"Near", "Left"}, "Right"},
        {{"Near", "Left", "Right"}, "Far"},
    };
    for (const Case& c : cases) {
        for (const char* name : c.down) Enemy(name).active = false;
        level.h.Step(1);
        EXPECT_EQ(Target(), c.expected) << c.down.size() << " down";
    }
}

TEST_F(Focus, MovingOnFromTheClearedStopClearsTheFocus) {
    level.h.Step(1);
    ASSERT_EQ(Target(), "Near");
    for (const char* name : {"Far", "Left", "Right", "Near"}) Enemy(name).active = false;
    // 120 frames are two seconds at the fixture's default 60 fps.
    level.StepUntil([&] { return level.Heading() != stop; }, 120);
    EXPECT_EQ(level.Heading(), level.Node("After"));
    EXPECT_EQ(Target(), "");
}

TEST_F(Focus, ADeadPlayerStopsFocusingOnEnemies) {
    // The focus is cleared by hand, so this checks that a dead player does not pick a new target
    // in later frames, although every enemy is still active.
    level.player->camComp->SetFocusTarget(nullptr);
    level.player->Die();
    level.h.Step(3);
    EXPECT_EQ(Target(), "");
}
