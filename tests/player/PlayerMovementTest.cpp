#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>

#include "PathFixture.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

using pathtest::PathLevel;

TEST(PlayerMovement, BeforeTheStartThePlayerStandsWithoutANode) {
    PathLevel level("ride.json");
    ASSERT_TRUE(level.ok);
    ASSERT_NE(level.player, nullptr);
    level.h.Step(30);
    EXPECT_EQ(level.Heading(), nullptr);
    EXPECT_EQ(level.Position(), glm::vec3(0));
    EXPECT_FLOAT_EQ(level.player->walkSpeed, 0);
}

TEST(PlayerMovement, StartFindsTheRootPathNodeAndMeasuresThePath) {
    PathLevel level("ride.json");
    ASSERT_TRUE(level.ok);
    EXPECT_FLOAT_EQ(level.player->PathSize, 0);
    level.Start();
    EXPECT_TRUE(level.h.Logged("PATH NOT DEFINED, LOOKING FOR ONE"));
    EXPECT_EQ(level.player->currentPath.get(), level.Node("N0"));
    EXPECT_EQ(level.Heading(), level.Node("N0"));
    EXPECT_FLOAT_EQ(level.player->PathSize, 40);
}

TEST(PlayerMovement, ReachesTopSpeedAfterTwentyFramesAndCoversTwentyFourUnitsASecond) {
    PathLevel level("long.json");
    ASSERT_TRUE(level.ok);
    level.Start();
    level.h.Step(19);
    EXPECT_LT(level.player->walkSpeed, PlayerController::maxSpeed);
    level.h.Step(1);
    EXPECT_NEAR(level.player->walkSpeed, 0.4f, 1e-6f);
    const float before = level.Position().z;
    level.h.Step(60);
    EXPECT_NEAR(level.Position().z - before, 24, 1e-3f);
    EXPECT_NEAR(level.player->walkSpeed, 0.4f, 1e-6f);
}

TEST(PlayerMovement, BrakingDistanceFromTopSpeedIsElevenTerms) {
    PathLevel level("long.json");
    ASSERT_TRUE(level.ok);
    struct Case {
        float speed;
        float expected;
    };
    const Case cases[] = {
        {0.4f, 1.76f},                                  // 0.36 + 0.32 + ... + 0.04 + 0 + (-0.04) in 32-bit floats
        {0.0f, 0.0f},    {-0.1f, 0.0f}, {0.04f, 0.0f},  // one term: 0.04 - 0.04
        {0.02f, -0.02f},
    };
    for (const Case& c : cases) {
        level.player->walkSpeed = c.speed;
        EXPECT_NEAR(level.player->BrakingDistance(), c.expected, 1e-5f) << "from " << c.speed;
    }
    // A brake of 0 from content would never bring the speed down: no distance instead of a hang.
    level.player->walkSpeed = 0.4f;
    level.player->brakeSpeed = 0;
    EXPECT_EQ(level.player->BrakingDistance(), 0);
}

TEST(PlayerMovement, BrakesWithinTheBrakingDistanceAndComesToRestOnTheStop) {
    PathLevel level("long.json");
    ASSERT_TRUE(level.ok);
    level.Start();
    const glm::vec3 stop = level.Node("Far")->transform().position();
    float previousSpeed = 0;
    float distanceAtFirstBrake = -1;
    for (int frame = 0; frame < 1000 && distanceAtFirstBrake < 0; ++frame) {
        const float before = glm::distance(level.Position(), stop);
        level.h.Step(1);
        if (level.player->walkSpeed < previousSpeed) distanceAtFirstBrake = before;
        previousSpeed = level.player->walkSpeed;
    }
    ASSERT_GE(distanceAtFirstBrake, 0) << "never braked";
    EXPECT_LE(distanceAtFirstBrake, 1.76f + 1e-5f);
    EXPECT_GT(distanceAtFirstBrake, 1.76f - 0.4f);
    level.h.Step(30);
    EXPECT_EQ(level.Position(), stop);
    EXPECT_EQ(level.Heading(), level.Node("Far"));
}

TEST(PlayerMovement, PassingAWalkNodeKeepsSpeedAndCarriesTheRestOfTheFrameOn) {
    PathLevel level("ride.json");
    ASSERT_TRUE(level.ok);
    level.Start();
    NavigationNode* walk = level.Node("N0");
    const glm::vec3 corner = walk->transform().position();
    glm::vec3 before = level.Position();
    level.StepUntil([&] {
        if (level.Heading() != walk) return true;
        before = level.Position();
        return false;
    });
    ASSERT_EQ(level.Heading(), level.Node("N1"));
    EXPECT_NEAR(level.player->walkSpeed, 0.4f, 1e-6f);
    const float covered = glm::distance(before, corner) + glm::distance(corner, level.Position());
    EXPECT_NEAR(covered, 0.4f, 1e-4f);
    EXPECT_GT(level.Position().z, corner.z);
}

TEST(PlayerMovement, WaitsExactlyOneSecondOfGameTimeAtAStopThatIsAlreadyDone) {
    PathLevel level("ride.json");
    ASSERT_TRUE(level.ok);
    level.Start();
    NavigationNode* stop = level.Node("N1");
    const glm::vec3 at = stop->transform().position();
    level.StepUntil([&] { return level.Position() == at; });
    ASSERT_EQ(level.Heading(), stop);
    // Game speed 0 stops the clock of the wait.
    platform::Time::SetTimeScale(0);
    level.h.Step(120);
    EXPECT_EQ(level.Heading(), stop);
    EXPECT_FLOAT_EQ(stop->NodeTime, 0);
    platform::Time::SetTimeScale(1);
    const int frames = level.StepUntil([&] { return level.Heading() != stop; });
    EXPECT_EQ(level.Heading(), level.Node("N2"));
    EXPECT_GE(stop->NodeTime, 1.0f);
    // The frame of arrival activates the stop; the next one starts the count.
    EXPECT_NEAR(frames, 61, 1);
}

TEST(PlayerMovement, ProgressReachesTheWholePathAtTheExitAndTheLevelIsWon) {
    PathLevel level("ride.json");
    ASSERT_TRUE(level.ok);
    level.Start();
    level.StepUntil([&] { return level.game->gameOver; });
    ASSERT_TRUE(level.game->gameOver);
    EXPECT_EQ(level.Position(), level.Node("N3")->transform().position());
    EXPECT_NEAR(level.player->PathProgress / level.player->PathSize, 1, 0.02f);
    // The win freezes the player where it is.
    const glm::vec3 end = level.Position();
    level.h.Step(30);
    EXPECT_EQ(level.Position(), end);
}

namespace {

struct Ride {
    std::vector<std::string> visited;
    /// The nodes the player stood still at, in order.
    std::vector<std::string> stops;
    glm::vec3 end{0};
    float progress = 0;
    bool won = false;
    /// The farthest the player ever was past the node it was heading for, along its segment.
    float overshoot = 0;
};

void NoteStop(Ride& ride, const PathLevel& level, const glm::vec3& before) {
    if (level.Position() != before || !level.Heading()) return;
    const std::string& name = level.Heading()->gameObject().name;
    if (ride.stops.empty() || ride.stops.back() != name) ride.stops.push_back(name);
}

// How far past `node` the player is, along the segment that ends at it.
float PastNode(const PathLevel& level, const NavigationNode& node) {
    const glm::vec3 to = node.transform().position();
    const NavigationNode* previous = node.Previous.get();
    const glm::vec3 from = previous ? previous->transform().position() : level.player->startPosition;
    if (from == to) return 0;
    return glm::dot(level.Position() - to, glm::normalize(to - from));
}

Ride RideToTheEnd(float frameSeconds, const char* fixture = "ride.json") {
    PathLevel level(fixture);
    EXPECT_TRUE(level.ok);
    level.Start();
    Ride ride;
    NavigationNode* last = nullptr;
    for (float t = 0; t < 60 && !level.game->gameOver; t += frameSeconds) {
        if (level.Heading() != last && level.Heading()) ride.visited.push_back(level.Heading()->gameObject().name);
        last = level.Heading();
        const glm::vec3 before = level.Position();
        NavigationNode* heading = level.Heading();
        level.h.engine().RunFrame(frameSeconds);
        if (heading && level.Heading() == heading) ride.overshoot = std::max(ride.overshoot, PastNode(level, *heading));
        NoteStop(ride, level, before);
    }
    ride.end = level.Position();
    ride.progress = level.player->PathProgress / level.player->PathSize;
    ride.won = level.game->gameOver;
    return ride;
}

}  // namespace

TEST(PlayerMovement, AtAnyFrameRateThePlayerReachesTheSameNodesAndStopsAsAtSixty) {
    const Ride sixty = RideToTheEnd(1.0f / 60);
    EXPECT_EQ(sixty.visited, (std::vector<std::string>{"N0", "N1", "N2", "N3"}));
    EXPECT_EQ(sixty.stops, (std::vector<std::string>{"N1"}));
    // The rates a phone drops to (and the odd ones between), up to fast desktop screens.
    for (int fps : {10, 12, 14, 15, 17, 19, 24, 30, 45, 90, 120, 144, 165, 240}) {
        const Ride ride = RideToTheEnd(1.0f / static_cast<float>(fps));
        EXPECT_TRUE(ride.won) << fps << " fps";
        EXPECT_EQ(ride.visited, sixty.visited) << fps << " fps";
        EXPECT_EQ(ride.stops, sixty.stops) << fps << " fps";
        EXPECT_EQ(ride.end, sixty.end) << fps << " fps";
        EXPECT_LE(ride.overshoot, 1e-4f) << fps << " fps";
        EXPECT_NEAR(ride.progress, 1, 0.02f) << fps << " fps";
    }
}

namespace {

/// Where the player is after each of `frames` frames of `frameSeconds` on the way to the far stop.
std::vector<glm::vec3> BrakeOntoTheFarStop(float frameSeconds, int frames, int stepsPerFrame = 1) {
    PathLevel level("long.json", frameSeconds);
    EXPECT_TRUE(level.ok);
    level.Start();
    std::vector<glm::vec3> at;
    for (int frame = 0; frame < frames; ++frame) {
        level.h.Step(stepsPerFrame);
        at.push_back(level.Position());
    }
    EXPECT_TRUE(level.Node("Far")->activated);
    return at;
}

}  // namespace

TEST(PlayerMovement, AtFifteenFramesASecondThePlayerBrakesOntoTheStopAsAtSixty) {
    // Every fourth frame at 60 is one frame at 15: the same places on the way and at the end.
    const std::vector<glm::vec3> sixty = BrakeOntoTheFarStop(1.0f / 60, 5 * 15, 4);
    const std::vector<glm::vec3> fifteen = BrakeOntoTheFarStop(1.0f / 15, 5 * 15);
    ASSERT_EQ(sixty.size(), fifteen.size());
    for (size_t i = 0; i < sixty.size(); ++i)
        ASSERT_NEAR(glm::distance(sixty[i], fifteen[i]), 0, 1e-3f) << "frame " << i;
    EXPECT_EQ(fifteen.back(), glm::vec3(0, 0, 100));
}

TEST(PlayerMovement, AHitchOfAFifthOfASecondNeverCarriesThePlayerPastANode) {
    PathLevel level("ride.json");
    ASSERT_TRUE(level.ok);
    level.Start();
    NavigationNode* stop = level.Node("N1");
    level.StepUntil([&] { return glm::distance(level.Position(), stop->transform().position()) < 3; });
    level.h.engine().RunFrame(0.2f);
    EXPECT_EQ(level.Heading(), stop);
    EXPECT_EQ(level.Position(), stop->transform().position());
    EXPECT_LE(level.player->PathProgress, 20 + 1e-4f);
}

TEST(PlayerMovement, ANodeLoopWithNoLengthEndsTheFrame) {
    struct Case {
        const char* name;
        std::vector<std::string> loop;  // each node links to the next, the last back to the first
    };
    const Case cases[] = {{"a node linked to itself", {"N0"}}, {"two nodes at one spot", {"N0", "N1"}}};
    for (const Case& c : cases) {
        PathLevel level("ride.json");
        ASSERT_TRUE(level.ok);
        const glm::vec3 spot = level.Node(c.loop.front())->transform().position();
        for (size_t i = 0; i < c.loop.size(); ++i) {
            level.Node(c.loop[i])->transform().SetPosition(spot);
            level.Node(c.loop[i])->Next = level.Node(c.loop[(i + 1) % c.loop.size()]);
        }
        level.Start();
        // Every frame ends (the test would hang otherwise), and the player stays on the loop.
        level.h.Step(120);
        EXPECT_EQ(level.Position(), spot) << c.name;
        EXPECT_FALSE(level.game->gameOver) << c.name;
    }
}

TEST(PlayerMovement, TurnsFromOneSegmentToTheNextOnTheWayToANode) {
    PathLevel level("ride.json");
    ASSERT_TRUE(level.ok);
    level.Start();
    NavigationNode* corner = level.Node("N2");
    const glm::vec3 at = corner->transform().position();
    // Half-way from N1 (reached heading +z) to N2 (along +x) the player faces half-way between.
    float before = 0;
    level.StepUntil([&] {
        if (level.Heading() == corner && glm::distance(level.Position(), at) <= 5) return true;
        before = glm::distance(level.Position(), at);
        return false;
    });
    // The blend uses the distance at the start of the frame; a normalised blend of two turns about
    // y 90 degrees apart turns by twice atan2(t sin 45, 1 - t + t cos 45).
    const float t = 1 - before / 10;
    const float half = std::atan2(t * std::sin(glm::radians(45.0f)), 1 - t + t * std::cos(glm::radians(45.0f)));
    const glm::vec3 forward = level.player->transform().forward();
    EXPECT_NEAR(forward.y, 0, 1e-5f);
    EXPECT_NEAR(std::atan2(forward.x, forward.z), 2 * half, 1e-3f);
    level.StepUntil([&] { return level.game->gameOver; });
    EXPECT_GT(level.player->transform().forward().z, 0.99f);
}

TEST(PlayerMovement, AMirroredPathIsRiddenMirrored) {
    PathLevel level("ride.json");
    ASSERT_TRUE(level.ok);
    // What mirroring a level does to the path: the root's x scale negated, nodes below it follow.
    platform::Transform& root = level.Object("N0")->transform();
    root.SetLocalScale({-1, 1, 1});
    level.Start();
    EXPECT_FLOAT_EQ(level.player->PathSize, 40);
    // On the way to the corner, now to the left, the player turns left.
    level.StepUntil([&] { return level.Heading() == level.Node("N2"); });
    level.h.Step(15);
    EXPECT_LT(level.player->transform().forward().x, -0.3f);
    level.StepUntil([&] { return level.game->gameOver; });
    EXPECT_EQ(level.Position(), glm::vec3(-10, 0, 30));
}

TEST(PlayerMovement, OnTheWayToTheFirstNodeTheFacingBlendsFromTheStartRotation) {
    PathLevel level("long.json");
    ASSERT_TRUE(level.ok);
    const glm::quat right = platform::EulerToQuat({0, 90, 0});
    level.player->startRotation = right;
    level.player->transform().SetRotation(right);
    level.Start();
    level.h.Step(60);
    const float early = level.player->transform().forward().x;
    EXPECT_GT(early, 0.5f);
    EXPECT_LT(early, 0.999f);
    level.StepUntil([&] { return level.Position() == level.Node("Far")->transform().position(); });
    EXPECT_NEAR(level.player->transform().forward().z, 1, 1e-5f);
}
