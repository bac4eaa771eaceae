// Numbers that content writes into float fields: what fits is taken, what has no float value is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Fields.h"

using namespace platform;

TEST(FieldCodec, FloatsOutsideTheFloatRangeAreRefusedWithTheirPlace) {
    struct Case {
        const char* json;
        bool ok;
    };
    const Case cases[] = {
        {"3.0e38", true}, {"-3.0e38", true}, {"1e-50", true}, {"0", true},
        {"3.5e38", false}, {"-1e39", false}, {"1e300", false},
    };
    for (const Case& c : cases) {
        LoadContext ctx;
        ctx.file = "case.json";
        float v = 7;
        FieldCodec<float>::Load(Json::parse(c.json), v, ctx, "/speed");
        if (c.ok) {
            EXPECT_TRUE(ctx.errors.empty()) << c.json;
            EXPECT_TRUE(std::isfinite(v)) << c.json;
            continue;
        }
        ASSERT_EQ(ctx.errors.size(), 1u) << c.json;
        EXPECT_NE(ctx.errors[0].find("case.json: /speed: the number"), std::string::npos) << ctx.errors[0];
        EXPECT_NE(ctx.errors[0].find("out of range for a float"), std::string::npos) << ctx.errors[0];
        EXPECT_EQ(v, 7) << "a refused number leaves the field as it was";
    }
}

TEST(FieldCodec, AVectorWithAnOutOfRangeComponentIsRefusedAtThatComponent) {
    LoadContext ctx;
    ctx.file = "case.json";
    glm::vec3 v{1, 2, 3};
    FieldCodec<glm::vec3>::Load(Json::parse("[0, 1e39, 0]"), v, ctx, "/position");
    ASSERT_EQ(ctx.errors.size(), 1u);
    EXPECT_NE(ctx.errors[0].find("/position/1"), std::string::npos) << ctx.errors[0];
    EXPECT_EQ(v, glm::vec3(1, 2, 3));
}
