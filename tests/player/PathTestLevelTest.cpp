/*
 * Plays the PathTest level from load to win, using the real start, gun and enemies. Each test gets
 * a freshly loaded level that has not been started; those that ride call StartGame and step frames
 * until the player stands at a named stop. ShootDown then clears the stop's enemies by tapping on
 * their heads, which lets the player ride on.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameHarness.h"
#include "characters/EnemyController.h"
#include "flow/GameController.h"
#include "level/BackgroundContainer.h"
#include "level/NavigationNode.h"
#include "level/ThemeSwitcher.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "player/PlayerController.h"
#include "weapons/WeaponManager.h"

namespace {

// Searches depth first, starting with `t` itself, and returns the first match or null. It lets a
// test reach a bone by name without knowing how deep in the skeleton it sits.
platform::Transform* FindBelow(platform::Transform& t, const std::string& name) {
    if (t.gameObject().name == name) return &t;
    for (platform::Transform* child : t.children())
        if (platform::Transform* found = FindBelow(*child, name)) return found;
    return nullptr;
}

class PathTestLevel : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed load prints the first content error, if there is one. A failed assertion here
        // also keeps the test body from running, so the tests can use `game` and `player`
        // unchecked.
        ASSERT_TRUE(h.LoadScene("PathTest")) << (h.contentErrors().empty() ? "" : h.contentErrors().front());
        h.Step(2);
        game = GameController::instance.get();
        player = PlayerController::instance.get();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(player, nullptr);
    }
    // Looks only below the Path object. The name must exist there, since the result is used
    // without a null check.
    NavigationNode* Node(const std::string& name) {
        return platform::GameObject::Find("Path")->transform().Find(name)->gameObject().GetComponent<NavigationNode>();
    }
    EnemyController* Enemy(const std::string& name) {
        return platform::GameObject::Find("Enemies/" + name)->GetComponent<EnemyController>();
    }
    /// At the stop, held there by its action (the speed may still tick over between 0 and a step).
    bool StandingAt(const std::string& name) {
        return player->currentNode.get() == Node(name) &&
               player->transform().position() == Node(name)->transform().position();
    }
    // Tests the condition before each frame and once more after the last, so one that comes true
    // on the final allowed frame still counts, and one that already holds costs no frame.
    template <class Done>
    bool StepUntil(Done done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            h.Step(1);
        }
        return done();
    }
    /// Taps the head of each enemy until it is down, waiting out the gun's cool-down between taps.
    void ShootDown(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            // Six shots at most, so an enemy that will not go down fails the check below instead
            // of looping forever.
            for (int shot = 0; shot < 6 && Enemy(name)->active; ++shot) {
                StepUntil([] { return WeaponManager::instance->controller->canShoot; }, 60);
                // Looked up after the cool-down wait, so the tap goes where the head is now and
                // not where it was before those frames.
                platform::Transform* head = FindBelow(Enemy(name)->transform(), "mixamorig:Head");
                ASSERT_NE(head, nullptr) << name;
                h.TapWorld(head->position());
                // Gives the shot up to 30 frames to take effect before another is fired, and moves
                // on as soon as the enemy is down.
                StepUntil([&] { return !Enemy(name)->active; }, 30);
            }
            EXPECT_FALSE(Enemy(name)->active) << name << " is still up";
        }
    }

    gametest::GameHarness h;
    GameController* game = nullptr;
    PlayerController* player = nullptr;
};

}  // namespace

TEST_F(PathTestLevel, HoldsAPlayerWithItsGunAPathAndTwoStops) {
    EXPECT_EQ(player->gameObject().tag, "Player");
    ASSERT_NE(WeaponManager::instance.get(), nullptr);
    EXPECT_NE(WeaponManager::instance->controller.get(), nullptr);
    EXPECT_TRUE(player->bullet);
    EXPECT_EQ(Node("Stop1")->NodeType, Activities::Shoot);
    EXPECT_EQ(Node("Stop2")->NodeType, Activities::Shoot);
    EXPECT_EQ(Node("Exit")->NodeType, Activities::Exit);
    EXPECT_FALSE(game->gameStarted);
}

TEST_F(PathTestLevel, ThePlayerSetsTheCameraBackgroundOfTheTheme) {
    ASSERT_NE(player->backgroundContainer.get(), nullptr);
    ASSERT_NE(platform::Camera::main(), nullptr);
    // Compared with the container's own answer for the current theme, so the test holds whichever
    // theme is set.
    EXPECT_EQ(platform::Camera::main()->backgroundColor, player->backgroundContainer->ForTheme(ThemeSwitcher::Theme));
}

TEST_F(PathTestLevel, ThePlayerRidesToTheFirstStopAndWaitsThere) {
    game->StartGame();
    ASSERT_TRUE(game->gameStarted);
    ASSERT_TRUE(StepUntil([&] { return StandingAt("Stop1"); }, 240));
    EXPECT_TRUE(Node("Stop1")->activated);
    EXPECT_TRUE(Enemy("E1")->active);
    EXPECT_TRUE(Enemy("E2")->active);
    // E3 belongs to the second stop, so it must stay inactive while the player is at the first.
    EXPECT_FALSE(Enemy("E3")->active);
    // With both enemies still up, further frames must not move the player on.
    h.Step(30);
    EXPECT_TRUE(StandingAt("Stop1"));
}

TEST_F(PathTestLevel, ClearingBothStopsRidesOnToTheExitAndWins) {
    game->StartGame();
    ASSERT_TRUE(StepUntil([&] { return StandingAt("Stop1"); }, 240));
    ShootDown({"E1", "E2"});
    ASSERT_TRUE(StepUntil([&] { return StandingAt("Stop2"); }, 600));
    ShootDown({"E3", "E4"});
    ASSERT_TRUE(StepUntil([&] { return game->gameOver; }, 900));
    // The end of the game is tied to the exit node here, and to a living player by the last check.
    EXPECT_EQ(player->transform().position(), Node("Exit")->transform().position());
    EXPECT_NEAR(player->PathProgress / player->PathSize, 1, 0.02f);
    EXPECT_FALSE(player->dead);
}
