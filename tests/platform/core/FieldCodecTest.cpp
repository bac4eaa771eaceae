// Numbers that content writes into float fields: what fits is taken as it is; what is beyond a
// float's range becomes an infinity of its sign (a defined value that validation warns about),
// never an undefined conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Fields.h"

using namespace platform;

TEST(FieldCodec, FloatsBeyondTheFloatRangeBecomeInfinitiesOfTheirSign) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* json;
        float expected;
    };
    const Case cases[] = {
        {"3.0e38", 3.0e38f}, {"-3.0e38", -3.0e38f}, {"0.5", 0.5f}, {"3.5e38", kInf}, {"-1e39", -kInf}, {"1e308", kInf},
    };
    for (const Case& c : cases) {
        LoadContext ctx;
        float v = 7;
        FieldCodec<float>::Load(Json::parse(c.json), v, ctx, "/speed");
        EXPECT_TRUE(ctx.errors.empty()) << c.json;
        EXPECT_EQ(v, c.expected) << c.json;
    }
}

TEST(FieldCodec, VectorComponentsBeyondTheFloatRangeBecomeInfinities) {
    LoadContext ctx;
    glm::vec3 v{1, 2, 3};
    FieldCodec<glm::vec3>::Load(Json::parse("[0, 1e39, -1e300]"), v, ctx, "/position");
    EXPECT_TRUE(ctx.errors.empty());
    EXPECT_EQ(v.x, 0);
    EXPECT_TRUE(std::isinf(v.y) && v.y > 0);
    EXPECT_TRUE(std::isinf(v.z) && v.z < 0);
}
