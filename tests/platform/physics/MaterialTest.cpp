/*
 * Loads a material from JSON with out-of-range numbers and an unknown key, and checks the values
 * kept and the error reported.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/physics/PhysicMaterial.h"

using namespace platform;

TEST(PhysicMaterialLoad, ReadsItsFieldsRefusesUnknownOnesAndKeepsValuesPhysical) {
    LoadContext ctx;
    ctx.file = "materials.json";
    Json j = {{"type", "PhysicMaterial"}, {"name", "rubber"}, {"dynamicFriction", -1},
              {"staticFriction", 0.3},    {"bounciness", 2},  {"colour", 1}};
    auto asset = PhysicMaterial::Load(j, ctx, "/assets/0");
    auto* m = dynamic_cast<PhysicMaterial*>(asset.get());
    ASSERT_NE(m, nullptr);
    // The -1 is raised to 0 and the bounciness of 2 lowered to 1, while 0.3 stays. The unknown key
    // does not stop the load.
    EXPECT_FLOAT_EQ(m->dynamicFriction, 0);
    EXPECT_FLOAT_EQ(m->staticFriction, 0.3f);
    EXPECT_FLOAT_EQ(m->bounciness, 1);
    ASSERT_EQ(ctx.errors.size(), 1u);
    EXPECT_EQ(ctx.errors[0], "materials.json: /assets/0/colour: unknown field of PhysicMaterial");
}
