// The bot on the real boot scene and levels: it taps its way from the boot through each level and
// its win bonus, and reports every level it played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameHarness.h"
#include "devtools/Autoplay.h"
#include "game/GameData.h"
#include "platform/sdk/PublisherAds.h"
#include "platform/sdk/PublisherCore.h"

namespace {

// Holds copies of what the bot gathered, because the bot itself is gone when PlayWithBot returns.
struct BotRun {
    std::vector<devtools::LevelReport> reports;
    std::vector<std::string> giveUps;
    bool succeeded = false;
};

/// Boots the game at shown level `first` and lets the bot play as the program would, frame by frame.
BotRun PlayWithBot(gametest::GameHarness& h, devtools::AutoplayOptions options) {
    // The message is only evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(h.contentErrors().empty()) << h.contentErrors().front();
    // Comes before the boot scene is loaded, so that the boot already finds the chosen level.
    devtools::PrepareStartLevel(options.levels.first);
    EXPECT_TRUE(h.LoadScene("Init"));
    devtools::Autoplay bot(options);
    BotRun run;
    bot.onGiveUp = [&](const std::string& why) { run.giveUps.push_back(why); };
    // Far more frames than the bot's own bounds allow: the bot must end the run by itself.
    const int limit =
        (options.levels.last - options.levels.first + 1) * (options.maxFramesPerLevel + 600) + options.maxBootFrames;
    // For two levels of 120 frames the limit is 2 * (120 + 600) plus the boot frames. Whether the
    // bot is finished is asked before each frame, so none runs after it has ended.
    for (int i = 0; i < limit && !bot.finished(); ++i) {
        bot.BeforeFrame();
        h.Step();
        bot.AfterFrame();
    }
    // Separates a bot that ended by itself from a loop that ran out; a bot that gave up counts as
    // finished too.
    EXPECT_TRUE(bot.finished()) << "the bot neither finished nor gave up";
    run.reports = bot.reports();
    run.succeeded = bot.succeeded();
    return run;
}

// Both ends are shown level numbers and both are played: Levels(31, 33) means three levels.
devtools::AutoplayOptions Levels(int first, int last) {
    devtools::AutoplayOptions o;
    o.levels = {first, last};
    return o;
}

// Uses EXPECT throughout, so a bad report shows all its wrong values at once. A level without
// hostages passes the hostage check with 0 equal to 0.
void ExpectCleanWin(const devtools::LevelReport& r, int level) {
    EXPECT_EQ(r.level, level);
    EXPECT_EQ(r.result, "win") << r.ToJson();
    EXPECT_EQ(r.hostagesAlive, r.hostages) << "level " << level << " lost a hostage: " << r.ToJson();
    EXPECT_GE(r.shots, r.headshots);
    EXPECT_GT(r.frames, 0);
}

}  // namespace

TEST(Autoplay, WinsEachOfTheFirstThreeLevelsWithEveryHostageAlive) {
    for (int level : {1, 2, 3}) {
        SCOPED_TRACE("level " + std::to_string(level));
        // Each level starts from its own harness, so level 3 is played without the coins or
        // progress of the two before it.
        gametest::GameHarness h;
        BotRun run = PlayWithBot(h, Levels(level, level));
        // Must be an ASSERT, since the next line indexes the list.
        ASSERT_EQ(run.reports.size(), 1u);
        ExpectCleanWin(run.reports[0], level);
        EXPECT_TRUE(run.succeeded);
        EXPECT_TRUE(run.giveUps.empty()) << run.giveUps.front();
    }
}

TEST(Autoplay, PlaysARangeOnThroughEachWinBonusAndCollectsTheRewards) {
    gametest::GameHarness h;
    BotRun run = PlayWithBot(h, Levels(1, 3));
    ASSERT_EQ(run.reports.size(), 3u);
    for (int i = 0; i < 3; ++i) ExpectCleanWin(run.reports[i], i + 1);
    // The comparison is strict: a bonus that paid nothing would leave both reports with equal
    // coins and fail.
    EXPECT_LT(run.reports[0].coins, run.reports[1].coins) << "the win bonus pays before the next level";
    EXPECT_LT(run.reports[1].coins, run.reports[2].coins);
    EXPECT_TRUE(run.succeeded);
}

TEST(Autoplay, PlaysOnPastTheLastSceneIntoTheReplayedScenes) {
    gametest::GameHarness h;
    BotRun run = PlayWithBot(h, Levels(31, 33));
    ASSERT_EQ(run.reports.size(), 3u);
    // Reports come in the order of play and keep counting up in shown numbers, so the third must
    // say 33 even though its scene is a replayed one.
    for (int i = 0; i < 3; ++i) ExpectCleanWin(run.reports[i], 31 + i);
}

TEST(Autoplay, TakesTheOptionalVideosWhenAdsAreReady) {
    int declinedCoins = 0;
    {
        // The inner block ends this harness before the next is made, leaving only the plain coin
        // count behind as the yardstick.
        gametest::GameHarness h;
        BotRun plain = PlayWithBot(h, Levels(1, 1));
        ASSERT_EQ(plain.reports.size(), 1u);
        declinedCoins = plain.reports[0].coins;
    }
    gametest::GameHarness h;
    platform::SetAdsOverride("ready");
    devtools::AutoplayOptions o = Levels(1, 2);
    o.takeAds = true;
    BotRun run = PlayWithBot(h, o);
    // Cleared before the ASSERT below, which would leave the test early and let the override reach
    // later tests.
    platform::ClearAdsOverride();
    ASSERT_EQ(run.reports.size(), 2u);
    ExpectCleanWin(run.reports[0], 1);
    ExpectCleanWin(run.reports[1], 2);
    // Both runs report level 1 from a fresh start, so the multiplied reward accounts for the
    // difference expected here.
    EXPECT_GT(run.reports[0].coins, declinedCoins) << "the multiplied reward pays more than the plain one";
}

TEST(Autoplay, GivesUpOnALevelItCannotFinishInItsFrames) {
    gametest::GameHarness h;
    devtools::AutoplayOptions o = Levels(1, 2);
    o.maxFramesPerLevel = 120;  // too short to ride to the first stop
    BotRun run = PlayWithBot(h, o);
    // Two levels were asked for but only one is reported: the bot does not go on to level 2 after
    // getting stuck.
    ASSERT_EQ(run.reports.size(), 1u);
    EXPECT_EQ(run.reports[0].result, "stuck");
    // The limit is 120 and the bot stops on the first frame past it, so that frame is counted as
    // well.
    EXPECT_EQ(run.reports[0].frames, 121);
    ASSERT_EQ(run.giveUps.size(), 1u);
    EXPECT_NE(run.giveUps[0].find("level 1 was neither won nor lost after 120 frames"), std::string::npos)
        << run.giveUps[0];
    EXPECT_FALSE(run.succeeded);
}

// Ranges include both ends and start at 1 or higher. Zero can therefore mark the refused cases,
// and a refusal must come with an error text.
TEST(Autoplay, LevelRangesAreShownNumbers) {
    struct Case {
        const char* text;
        int first, last;  // 0: refused
    };
    const Case cases[] = {
        {"1", 1, 1},
        {"1-3", 1, 3},
        {"32-40", 32, 40},
        {"7-7", 7, 7},
        {"3-1", 0, 0},
        {"0-3", 0, 0},
        {"-3", 0, 0},
        {"1-", 0, 0},
        {"a-b", 0, 0},
        {"1-3x", 0, 0},
        {"", 0, 0},
        {"1--3", 0, 0},
        // The last level the HUD can number (and the next after it) is the last one the bot plays.
        {"2147483646", 2147483646, 2147483646},
        {"2147483647", 0, 0},
        {"1-2147483647", 0, 0},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so the text of an earlier refusal cannot stand in for a
        // missing one.
        std::string error;
        auto range = devtools::ParseLevelRange(c.text, error);
        if (c.first == 0) {
            EXPECT_FALSE(range) << c.text;
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        ASSERT_TRUE(range) << c.text << ": " << error;
        EXPECT_EQ(range->first, c.first) << c.text;
        EXPECT_EQ(range->last, c.last) << c.text;
    }
}

TEST(Autoplay, LevelReportIsOneJsonLine) {
    // The initializers follow the field order. The last two are the hostage counts, of which the
    // JSON line carries only the living ones.
    devtools::LevelReport r{2, "win", 12, 5, 900, 400, 1, 1};
    EXPECT_EQ(r.ToJson(), R"({"level": 2, "result": "win", "shots": 12, "headshots": 5, "frames": 900, )"
                          R"("coins": 400, "hostages_alive": 1})");
}

TEST(Autoplay, TheBotsNewGameStartsAsRichAsARealBootOnEachChannel) {
    struct Case {
        const char* channel;
        int32_t coins;
    } cases[] = {{"sucai", 99999}, {"common", 99999}, {"vivo", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        gametest::GameHarness h;
        // Set after the harness is made and before the start level is prepared, so both the
        // preparation and the boot see this channel.
        platform::PublisherCore::SetChannelOverride(c.channel);
        devtools::PrepareStartLevel(3);
        ASSERT_TRUE(h.LoadScene("Init"));
        h.Step(2);
        EXPECT_EQ(GameData::coins, c.coins);
        // The stored level counts from zero: shown level 3 is kept as 2.
        EXPECT_EQ(GameData::level, 2);
        platform::PublisherCore::ClearChannelOverride();
    }
}
