/*
 * Checks the report tool from two sides. One parameterized test lets the game play itself, hands
 * the event log it leaves to the tool and compares the figures with the lines the bot printed. The
 * other writes small logs by hand, some lines of them broken, and checks the counts exactly. Both
 * run the programs as child processes and read the tool's JSON from its standard output.
 */
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "SaveTestSupport.h"

namespace fs = std::filesystem;
using savetest::ReadBytes;
using savetest::RunProgram;
using savetest::WriteBytes;

namespace {

struct BotRun {
    std::vector<nlohmann::json> levels;  // the bot's own lines, one per level played
    nlohmann::json report;               // what skewer-report makes of the session it left
    std::string page;
};

// Plays levels 1 to 10 with a fixed seed in a data folder named after the ads outcome, then runs
// the tool on the log found there. One tool run yields both results: --json prints the figures and
// --out writes the page. Output that is not JSON makes parse throw, which fails the test.
BotRun PlayAndReport(const savetest::TempDir& dir, const std::string& ads) {
    const fs::path data = dir.path() / ads;
    BotRun run;
    auto bot = RunProgram(
        {SKEWER_GAME, "--autoplay", "--levels", "1-10", "--ads", ads, "--seed", "7", "--data-dir", data.string()});
    std::istringstream out(bot.out);
    for (std::string line; std::getline(out, line);)
        if (!line.empty()) run.levels.push_back(nlohmann::json::parse(line));
    const fs::path html = dir.path() / (ads + ".html");
    auto tool = RunProgram({SKEWER_REPORT_TOOL, (data / "events.jsonl").string(), "--json", "--out", html.string()});
    EXPECT_EQ(tool.exitCode, 0) << tool.err;
    run.report = nlohmann::json::parse(tool.out);
    run.page = ReadBytes(html);
    return run;
}

// The pointer refers into report, so report must outlive it; null means the level is not listed.
const nlohmann::json* LevelOf(const nlohmann::json& report, int level) {
    for (const auto& l : report["levels"])
        if (l["level"] == level) return &l;
    return nullptr;
}

// The suffix is five characters long, so the size test asks for a name in front of it.
bool Rewarded(const std::string& position) { return position.size() > 5 && position.ends_with("_mfzs"); }

}  // namespace

// The report of a bot's sessions must say what the bot itself saw: every level it played, won or
// lost, the coins it ended with, and advertisements that match the outcome forced on the run. One test per
// outcome, so that the three bot runs go side by side.
class ReportOfBotRun : public ::testing::TestWithParam<const char*> {};

TEST_P(ReportOfBotRun, FiguresOfTheBotsSessionsMatchWhatTheBotReported) {
    savetest::TempDir dir;
    const std::string ads = GetParam();
    BotRun run = PlayAndReport(dir, ads);
    ASSERT_FALSE(run.levels.empty());
    EXPECT_EQ(run.report["sessions"], 1);
    EXPECT_TRUE(run.report["badLines"].empty());

    // Counts by level number. Looking up a level that has no wins or losses creates a zero, which
    // the comparisons below rely on.
    std::map<int, int> wins, fails, plays;
    for (const auto& l : run.levels) {
        // Each line is one play. A stuck one adds 0 to fails, so a win, a loss and a stuck run of
        // one level make three plays, one win and one fail.
        plays[l["level"]]++;
        (l["result"] == "win" ? wins : fails)[l["level"]] += l["result"] == "stuck" ? 0 : 1;
    }
    // Equal sizes, along with the lookups below, show that the report lists no level the bot did
    // not play.
    EXPECT_EQ(run.report["levels"].size(), plays.size());
    for (const auto& [level, n] : plays) {
        SCOPED_TRACE("level " + std::to_string(level));
        const nlohmann::json* got = LevelOf(run.report, level);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ((*got)["starts"], n);
        EXPECT_EQ((*got)["wins"], wins[level]);
        EXPECT_EQ((*got)["fails"], fails[level]);
        EXPECT_EQ((*got)["sessions"], 1);
        EXPECT_GT((*got)["seconds"].get<double>(), 0.0);
    }
    const auto& coins = run.report["coins"];
    // Counts on the balance starting at zero in the new data folder, so that what was earned less
    // what was spent is the bot's last balance.
    EXPECT_EQ(coins["earned"].get<int64_t>() - coins["spent"].get<int64_t>(), run.levels.back()["coins"]);

    int rewardedAsked = 0;
    for (const auto& [position, ad] : run.report["ads"].items()) {
        SCOPED_TRACE(position);
        EXPECT_LE(ad["ready"], ad["asked"]);
        // A ready advertisement ends in one of two ways, shown or failed, so the two must add up:
        // 5 ready with 3 shown leaves 2 failed.
        EXPECT_EQ(ad["ready"].get<int>(), ad["shown"].get<int>() + ad["failed"].get<int>());
        EXPECT_LE(ad["paid"], ad["shown"]);
        const int ready = ad["ready"], shown = ad["shown"], failed = ad["failed"];
        // These checks read as: unless the run has this outcome, or the figure is right. So none
        // binds only the run without ads, fail the run where showing fails, and ready the run
        // where nothing may fail.
        EXPECT_TRUE(ads != "none" || ready == 0) << ready;
        EXPECT_TRUE(ads != "fail" || shown == 0) << shown;
        EXPECT_TRUE(ads != "ready" || failed == 0) << failed;
        // With ads ready, a rewarded position must pay out as often as it was asked; other
        // positions pass untested.
        EXPECT_TRUE(ads != "ready" || !Rewarded(position) || ad["paid"] == ad["asked"]) << ad.dump();
        if (Rewarded(position)) rewardedAsked += ad["asked"].get<int>();
    }
    // Only a bot offered ready videos takes them.
    EXPECT_TRUE(ads != "ready" || rewardedAsked > 0);
    EXPECT_NE(run.page.find("<svg"), std::string::npos);
    // The two searches agree when the first plain web address on the page is the SVG namespace,
    // which is a name and not something to load.
    EXPECT_EQ(run.page.find("http://"), run.page.find("http://www.w3.org/2000/svg"));
    EXPECT_EQ(run.page.find("https://"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Ads, ReportOfBotRun, ::testing::Values("ready", "none", "fail"));

TEST(ReportTool, BadLinesAreNamedAndCountedAndAMissingFileExitsTwo) {
    savetest::TempDir dir;
    const fs::path sessions = dir.path() / "sessions";
    // The tool is given the folder above, so the log in b also shows that subfolders are searched.
    fs::create_directories(sessions / "b");
    WriteBytes(sessions / "events.jsonl",
               "{\"t\": 1, \"sdk\": \"publisher.stats\", \"call\": \"LevelStart\", \"args\": {\"level\": \"L_0\"}}\n"
               "not json\n"
               "{\"t\": 2, \"sdk\": \"publisher.stats\", \"call\": \"LevelFail\", \"args\": {\"level\": \"L_0\"}}\n"
               "[1, 2]\n"
               "{\"t\": 3, \"sdk\": \"publisher.stats\", \"call\": \"LevelStart\", \"args\": {\"level\": \"L_0\"}}\n"
               "{\"t\": \"late\", \"sdk\": \"local\", \"call\": \"Coins\"}\n"
               "{\"t\": 9, \"sdk\": \"publisher.stats\", \"call\": \"LevelFinish\", \"args\": {\"level\": \"L_0\"}}\n"
               "{\"t\": 9, \"sdk\": \"local\", \"call\": \"Coins\", \"args\": {\"earned\": 50, \"coins\": 50}}\n"
               "{\"t\": 9, \"sdk\": \"publisher.stats\", \"call\": \"LevelStart\", \"args\": {\"level\": \"L_1\"}}\n");
    // An older session of only analytics lines, closed in the middle of level 2.
    WriteBytes(sessions / "b" / "events.prev.jsonl",
               "{\"t\": 1, \"sdk\": \"analytics\", \"call\": \"Progression\", \"args\": {\"status\": \"Start\", "
               "\"name\": \"level_2\"}}\n"
               "{\"t\": 5, \"sdk\": \"local\", \"call\": \"Coins\", \"args\": {\"spent\": 30, \"coins\": 20}}\n");
    auto run = RunProgram({SKEWER_REPORT_TOOL, sessions.string(), "--json"});
    // Bad lines are reported, yet the run still succeeds.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["sessions"], 2);
    ASSERT_EQ(j["badLines"].size(), 3u);
    // Line numbers start at 1 and count the bad lines too.
    EXPECT_EQ(j["badLines"][0]["line"], 2);
    EXPECT_EQ(j["badLines"][1]["line"], 4);
    EXPECT_EQ(j["badLines"][2]["line"], 6);
    EXPECT_NE(run.err.find("events.jsonl:6:"), std::string::npos) << run.err;
    const auto& one = j["levels"][0];
    EXPECT_EQ(one["level"], 1);
    // The second start of level 1 is also its one retry.
    EXPECT_EQ(one["starts"], 2);
    EXPECT_EQ(one["retries"], 1);
    EXPECT_EQ(one["fails"], 1);
    EXPECT_EQ(one["wins"], 1);
    // The lost try runs from 1 to 2 and the won one from 3 to 9, so 1 + 6 = 7; the second between
    // them does not count.
    EXPECT_DOUBLE_EQ(one["seconds"].get<double>(), 7.0);
    const auto& two = j["levels"][1];
    EXPECT_EQ(two["level"], 2);
    // L_1 in one log and level_2 in the other both mean level 2. Neither start is followed by an
    // end, which makes two quits in two sessions.
    EXPECT_EQ(two["starts"], 2);
    EXPECT_EQ(two["sessions"], 2);
    EXPECT_EQ(two["quits"], 2);
    // The 50 earned and the 30 spent come from different sessions, so the totals cover both.
    EXPECT_EQ(j["coins"]["earned"], 50);
    EXPECT_EQ(j["coins"]["spent"], 30);

    auto missing = RunProgram({SKEWER_REPORT_TOOL, (dir.path() / "nothing.jsonl").string(), "--json"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("nothing.jsonl"), std::string::npos);
    // A failed run prints nothing on standard output, so a script cannot take an error for a
    // report.
    EXPECT_TRUE(missing.out.empty());
}
