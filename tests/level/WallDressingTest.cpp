// A wall dressing is dressed on its front: against a wall it shows that front to the room, however
// its plan turned it along the wall.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "LevelPlanFixtures.h"
#include "level/LevelPlan.h"
#include "platform/core/Json.h"

using platform::Json;

namespace {

// The one-stop room with one wall dressing in it.
Json PlanWithDressing(const Json& dressing) {
    Json plan = gametest::PlanWith(gametest::kOneStopPlan, "{}");
    plan["props"] = Json::array({dressing});
    return plan;
}

// The yaw the built scene gives the plan's one wall dressing.
float BuiltYaw(const Json& dressing) {
    Json scene;
    std::vector<std::string> errors;
    EXPECT_TRUE(LevelPlan::Expand(PlanWithDressing(dressing), "content/levels/Test.json", scene, errors))
        << (errors.empty() ? "" : errors.front());
    for (const Json& o : scene["objects"])
        if (o.value("name", "") == "Level")
            for (const Json& child : o["children"])
                if (child.value("prefab", "") == "level-shelf") {
                    const Json& t = child["transform"];
                    return t.contains("rotation") ? t["rotation"][1].get<float>() : 0.0f;
                }
    ADD_FAILURE() << "no wall dressing in the scene";
    return 0;
}

}  // namespace

TEST(WallDressing, FacesAwayFromTheWallItStandsAgainst) {
    struct Case {
        const char* name;
        float x, z, yaw;
        float roomX, roomZ;  // the way into the room, for the front to face
    };
    const Case cases[] = {
        {"north wall, written facing it", 0, 21.6f, 0, 0, -1},
        {"north wall, written facing the room", 0, 21.6f, 180, 0, -1},
        {"south wall", 0, -21.6f, 180, 0, 1},
        {"east wall, written facing it", 21.6f, 0, 90, -1, 0},
        {"east wall, written facing the room", 21.6f, 0, -90, -1, 0},
        {"west wall", -21.6f, 0, -90, 1, 0},
        {"north wall, at a slant", 8, 21.6f, 10, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gametest::GameHarness h;
        const float yaw = BuiltYaw({{"wall-dressing", {c.x, c.z}}, {"yaw", c.yaw}});
        const float a = yaw * static_cast<float>(M_PI) / 180;
        EXPECT_GT(std::sin(a) * c.roomX + std::cos(a) * c.roomZ, 0.9f) << "built at yaw " << yaw;
        const float turned = std::fmod(std::abs(yaw - c.yaw), 360.0f);
        EXPECT_TRUE(std::abs(turned) < 1e-3f || std::abs(turned - 180) < 1e-3f)
            << "only turned round, so its collider stands as the plan put it";
    }
}

TEST(WallDressing, StandingFreeItKeepsThePlansYaw) {
    gametest::GameHarness h;
    EXPECT_FLOAT_EQ(BuiltYaw({{"wall-dressing", {0, 8}}, {"yaw", 30}}), 30);
    EXPECT_FLOAT_EQ(BuiltYaw({{"wall-dressing", {-8, 4}}, {"yaw", -150}}), -150);
}
