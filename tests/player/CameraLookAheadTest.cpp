#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "PathFixture.h"
#include "platform/core/Math.h"
#include "player/CameraController.h"

using pathtest::PathLevel;

namespace {

/// Heading in degrees about the world's up: 0 along +z, 90 along +x.
float Heading(const glm::vec3& forward) { return glm::degrees(std::atan2(forward.x, forward.z)); }

/// The corner fixture: 40 units along +z to a corner, then 40 along +x to a stop; the camera looks
/// 9 units ahead along the path.
struct Corner {
    explicit Corner(float frameTime) : level("corner.json", frameTime) {
        level.Start();
        cam = CameraController::instance.get();
    }
    float CameraHeading() const { return Heading(cam->transform().forward()); }
    float RigHeading() const { return Heading(cam->transform().parent()->forward()); }
    /// Rides until `done` holds; false when it never did.
    template <class Done>
    bool RideUntil(Done done) {
        level.StepUntil(done, 2000);
        return done();
    }

    PathLevel level;
    CameraController* cam = nullptr;
};

}  // namespace

TEST(CameraLookAhead, BeforeAndJustAfterACornerTheCameraLooksIntoItsExitAtAnyFrameRate) {
    for (float fps : {10.0f, 60.0f, 240.0f}) {
        SCOPED_TRACE(fps);
        Corner c(1 / fps);
        ASSERT_TRUE(c.level.ok);
        // Four units before the corner at full speed: the rig still looks along +z, the camera
        // already toward the corner's exit, at the point 9 units ahead (5 past the corner).
        ASSERT_TRUE(c.RideUntil([&] { return c.level.Position().z >= 36; }));
        ASSERT_NEAR(c.level.player->walkSpeed, PlayerController::maxSpeed, 1e-4f);
        const glm::vec3 p = c.level.Position();
        EXPECT_NEAR(c.RigHeading(), 0, 0.5f);
        EXPECT_NEAR(c.CameraHeading(), Heading(glm::vec3(p.z - 31, 0, 40 - p.z)), 1.5f);
        EXPECT_GT(c.CameraHeading(), 45);
        // Four units past it the rig has barely begun to turn; the camera looks along the exit.
        ASSERT_TRUE(c.RideUntil([&] { return c.level.Position().x >= 4; }));
        EXPECT_LT(c.RigHeading(), 20);
        EXPECT_NEAR(c.CameraHeading(), 90, 1);
    }
}

TEST(CameraLookAhead, StandingAtAStopTheCameraRestsExactlyOnTheRig) {
    Corner c(1.0f / 60);
    NavigationNode* stop = c.level.Node("Turn");
    const glm::vec3 at = stop->transform().position();
    ASSERT_TRUE(c.RideUntil([&] { return c.level.Heading() == stop && c.level.Position() == at; }));
    c.level.h.Step(1);
    EXPECT_EQ(c.cam->LookAheadTurn(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(c.cam->transform().localRotation(), c.cam->startRot);
}

TEST(CameraLookAhead, ThePointAheadFollowsThePathAndRunsOnStraightPastAStop) {
    Corner c(1.0f / 60);
    const glm::vec3 start = c.level.Position();
    struct Case {
        float distance;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {10, {0, 0, 10}},   // toward the corner
        {45, {5, 0, 40}},   // round it
        {90, {50, 0, 40}},  // past the stop at (40, 0, 40), straight on along +x
    };
    for (const Case& k : cases) {
        const glm::vec3 got = c.level.player->PointAhead(k.distance) - start;
        EXPECT_LT(glm::distance(got, k.expected), 1e-3f) << k.distance;
    }
}
