/*
 * Changes the coins under one harness, lets it go, and checks that a second one in the same
 * process starts without the change.
 */
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "game/GameData.h"
#include "platform/core/BuildSettings.h"

using gametest::GameHarness;

TEST(GameHarness, StartsEveryTestFromAFreshGameState) {
    {
        GameHarness h;
        ASSERT_TRUE(h.contentErrors().empty()) << h.contentErrors().front();
        GameData::coins = 777;
    }
    GameHarness h;
    EXPECT_NE(GameData::coins, 777);
    EXPECT_TRUE(h.LoadScene(platform::BuildSettings::Current().scenes.front()));
}
