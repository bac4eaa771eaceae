#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "flow/GameController.h"
#include "level/NavigationNode.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/GameObject.h"
#include "player/PlayerController.h"

using gametest::GameHarness;
using platform::GameObject;

namespace {

std::vector<std::string> LevelScenes() {
    std::vector<std::string> out;
    for (const std::string& scene : platform::BuildSettings::Current().scenes)
        if (scene.rfind("Level", 0) == 0) out.push_back(scene);
    return out;
}

/// How a level's path was ridden: the nodes the player stood still at, in order, and the end.
struct PathRide {
    std::vector<std::string> stops;
    bool won = false;
    float seconds = 0;
};

/// Rides the level's whole path with every stop already done (no enemies to wake, no dangers to
/// fall), so that only the movement decides where the player stands and whether it gets out.
PathRide RidePath(GameHarness& h, const std::string& level, float frameTime) {
    PathRide ride;
    if (!h.LoadScene(level)) return ride;
    h.Step(1);
    for (NavigationNode* node : GameObject::FindObjectsOfType<NavigationNode>(true)) {
        node->Enemies.clear();
        node->Dangers.clear();
    }
    GameController* game = GameController::instance.get();
    PlayerController* player = PlayerController::instance.get();
    if (!game || !player) return ride;
    game->gameStarted = true;
    game->gameOver = false;
    player->PlayerStartGame();
    for (; ride.seconds < 240 && !game->gameOver; ride.seconds += frameTime) {
        const glm::vec3 before = player->transform().position();
        h.Step(1);
        const NavigationNode* at = player->currentNode.get();
        if (!at || player->transform().position() != before) continue;
        const std::string& name = at->gameObject().name;
        if (ride.stops.empty() || ride.stops.back() != name) ride.stops.push_back(name);
    }
    ride.won = game->gameOver && !player->currentNode;
    return ride;
}

/// The rates ridden besides 60. Under the address sanitizer a frame costs several times as much and
/// the high rates are mostly more frames of the same code, so that build rides the low rates, where
/// steps are long, and leaves the high ones to the optimised build, which CI runs as well.
#ifdef __SANITIZE_ADDRESS__
constexpr int kOtherRates[] = {10, 15, 24};
#else
constexpr int kOtherRates[] = {10, 15, 24, 144, 240};
#endif

/// The levels are ridden in a few parts, each its own test, so that CTest can spread the sweep over cores.
constexpr int kParts = 4;

std::vector<std::string> PartOfLevels(int part) {
    const std::vector<std::string> all = LevelScenes();
    std::vector<std::string> out;
    for (size_t i = static_cast<size_t>(part); i < all.size(); i += kParts) out.push_back(all[i]);
    return out;
}

std::map<std::string, PathRide> RideLevels(int part, int fps) {
    platform::testing::HarnessOptions o;
    o.frameTime = 1.0f / static_cast<float>(fps);
    GameHarness h(o);
    // The boot makes the game controller that stays for every level.
    EXPECT_TRUE(h.LoadScene("Init"));
    h.StepSeconds(4);
    std::map<std::string, PathRide> rides;
    for (const std::string& level : PartOfLevels(part)) rides[level] = RidePath(h, level, o.frameTime);
    return rides;
}

}  // namespace

TEST(LevelPathFrameRate, ThePartsTogetherRideEveryLevel) {
    GameHarness h;
    size_t ridden = 0;
    for (int part = 0; part < kParts; ++part) ridden += PartOfLevels(part).size();
    EXPECT_EQ(ridden, 31u);
}

class LevelPathFrameRatePart : public ::testing::TestWithParam<int> {};

TEST_P(LevelPathFrameRatePart, EachLevelIsRiddenToItsExitWithTheSameStopsAtTenToTwoHundredFortyFps) {
    const std::map<std::string, PathRide> sixty = RideLevels(GetParam(), 60);
    ASSERT_FALSE(sixty.empty());
    for (const auto& [level, ride] : sixty) {
        EXPECT_TRUE(ride.won) << level << " at 60 fps";
        EXPECT_FALSE(ride.stops.empty()) << level;
    }
    for (int fps : kOtherRates) {
        const std::map<std::string, PathRide> rides = RideLevels(GetParam(), fps);
        for (const auto& [level, ride] : rides) {
            EXPECT_TRUE(ride.won) << level << " at " << fps << " fps";
            EXPECT_EQ(ride.stops, sixty.at(level).stops) << level << " at " << fps << " fps";
            // A frame more or less at each stop, no more.
            EXPECT_NEAR(ride.seconds, sixty.at(level).seconds, 0.1f * static_cast<float>(ride.stops.size() + 1))
                << level << " at " << fps << " fps";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPathFrameRatePart, ::testing::Range(0, kParts));
