// The campaign's rules as data: the review finds a plan that breaks one, and the shipped plans
// keep them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "GameHarness.h"
#include "LevelPlanFixtures.h"
#include "effects/ExplosiveBarrel.h"
#include "level/LevelPlan.h"
#include "platform/core/BuildPaths.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"

using gametest::Lines;
using platform::Json;
namespace fs = std::filesystem;

namespace {

// Two stops in one room of 3 by 5 cells, each group in front of the far wall.
constexpr std::string_view kTwoStops = R"({
        "rooms": [[-1, 1, -1, 3]],
        "start": [0, -12],
        "path": [
            {"walk": "Path", "at": [0, -8]},
            {"stop": "Stop1", "at": [0, 0], "facing": 0, "enemies": [[-4, 44], [4, 44]]},
            {"stop": "Stop2", "at": [0, 20], "facing": 0, "enemies": [[0, 24]]},
            {"exit": [16, 40]}
        ]
    })";

// A key named in `changes` takes the place of the same key in kTwoStops, and the rest of the plan
// stays. Lists are not merged item by item, so a case that alters one stop writes out its whole
// path again.
Json Plan(const std::string& changes) { return gametest::PlanWith(kTwoStops, changes); }

class LevelRules : public ::testing::Test {
protected:
    // Returns the rule findings for one plan, an empty list when it keeps the rules. The file name
    // passed to the review is only a label here: its last part, Test.json, opens the expected
    // messages.
    std::vector<std::string> Findings(const Json& plan) {
        std::vector<std::string> findings;
        // True is expected even for plans that break a rule, so the return value does not tell
        // whether there are findings; the list does. EXPECT is used because gtest's ASSERT macros
        // cannot return from a function that yields a value.
        EXPECT_TRUE(LevelPlan::Review(plan, "content/levels/Test.json", ExplosiveBarrel::kDefaultRadius, findings))
            << Lines(findings);
        return findings;
    }
    gametest::GameHarness h;
};

const fs::path kContent = platform::CheckoutContentDir();

}  // namespace

TEST_F(LevelRules, TheReviewNamesEachBrokenRule) {
    struct Case {
        const char* change;
        const char* finding;  // empty: the plan keeps every rule
    };
    // Indices in the messages count from 0: in /path/1 the walk node is 0 and Stop1 is 1. For the
    // barrels, [0, 40] is about 5.7 from both Stop1 enemies at [-4, 44] and [4, 44], so it passes
    // the limit of 9; [-16, 30] is about 18.4 from the nearer one and is reported.
    const Case cases[] = {
        {"{}", ""},
        {R"({"path": [{"walk": "Path", "at": [0, -8]}, {"stop": "Stop1", "at": [0, 0], "enemies": [[0, 44]]},
                      {"exit": [16, 40]}]})",
         "Test.json: /path: the path has 1 stop; a level has 2 to 5"},
        // Far from the wall and with nothing else behind them.
        {R"({"path": [{"walk": "Path", "at": [0, -8]},
                      {"stop": "Stop1", "at": [0, 0], "facing": 0, "enemies": [[-4, 14], [4, 14]]},
                      {"stop": "Stop2", "at": [0, 20], "facing": 0, "enemies": [[0, 24]]}, {"exit": [16, 40]}]})",
         "Test.json: /path/1: nothing stands within 16 behind E1, E2 of Stop1 for a nail to pin them to"},
        // The same, with a crate behind each: pinned.
        {R"({"path": [{"walk": "Path", "at": [0, -8]},
                      {"stop": "Stop1", "at": [0, 0], "facing": 0, "enemies": [[-4, 14], [4, 14]]},
                      {"stop": "Stop2", "at": [0, 20], "facing": 0, "enemies": [[0, 24]]}, {"exit": [16, 40]}],
             "props": [{"cover": [-1.4, 22]}, {"loose": [1.4, 22], "stack": 3}]})",
         ""},
        {R"({"props": [{"template": "barrel", "at": [0, 40]}]})", ""},
        {R"({"props": [{"template": "barrel", "at": [-16, 30]}]})",
         "Test.json: /props/0: the barrel at [-16, 30] is within 9 of no two enemies of a stop that sees it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const std::string found = Lines(Findings(Plan(c.change)));
        // A plan that keeps the rules must give no findings at all, while a broken one need only
        // include the expected text. One change may break several rules, and the others do not
        // fail the case.
        if (std::string(c.finding).empty()) EXPECT_EQ(found, "");
        else EXPECT_NE(found.find(c.finding), std::string::npos) << "expected: " << c.finding << "\ngot:\n" << found;
    }
}

// Every shipped level keeps the rules.
TEST_F(LevelRules, TheShippedLevelsKeepTheCampaignsRules) {
    std::vector<std::string> findings;
    LevelPlan::ReviewAll(kContent / "levels", ExplosiveBarrel::kDefaultRadius, findings);
    for (const std::string& f : findings) ADD_FAILURE() << f;
}

// A template made for levels that no level places is dead weight; the levels use every one of
// them, directly or through another template.
TEST_F(LevelRules, EveryTemplateMadeForLevelsIsPlacedByALevel) {
    // Template names found but not yet opened. Together with `reached` this makes a worklist: the
    // levels seed it, and each template opened may add more names.
    std::vector<std::string> pending;
    std::set<std::string> reached;
    // Collects template names from any depth of a JSON tree without opening files. A lambda cannot
    // call itself by name, so it is passed in as `self`.
    auto walk = [&](const Json& j, auto&& self) -> void {
        if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                // The value is still visited after being queued. A plain name lacks the "prefab:"
                // prefix, so that visit adds nothing.
                if ((it.key() == "prefab" || it.key() == "base") && it->is_string()) pending.push_back(*it);
                self(*it, self);
            }
        } else if (j.is_array()) {
            for (const Json& v : j) self(v, self);
        } else if (j.is_string() && j.get<std::string>().rfind("prefab:", 0) == 0) {
            // Drops the 7 characters of the prefix: "prefab:barrel" queues "barrel".
            pending.push_back(j.get<std::string>().substr(7));
        }
    };
    for (const auto& entry : fs::directory_iterator(kContent / "levels")) {
        std::string error;
        auto plan = platform::ReadJsonFile(entry.path(), error, platform::JsonRoot::Object);
        ASSERT_TRUE(plan) << error;
        Json scene;
        std::vector<std::string> errors;
        // The expanded scene is walked, not the plan, so templates that come in through the plan's
        // shorthand are counted too.
        ASSERT_TRUE(LevelPlan::Expand(*plan, entry.path(), scene, errors)) << Lines(errors);
        walk(scene, walk);
    }
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        // A name already reached is not opened again, which also ends the loop when templates
        // refer to each other in a circle.
        if (!reached.insert(name).second) continue;
        std::string error;
        // A name without a readable file stays in `reached` but leads no further.
        if (auto t = platform::ReadJsonFile(kContent / "prefabs" / (name + ".json"), error, platform::JsonRoot::Object))
            walk(*t, walk);
    }
    for (const auto& entry : fs::directory_iterator(kContent / "prefabs")) {
        const std::string name = entry.path().stem().string();
        // rfind with position 0 can match only at the start, so these are prefix tests. "barrel"
        // is compared whole, so a longer name that starts with it is not covered by this list.
        const bool forLevels = name.rfind("level-", 0) == 0 || name.rfind("movable-", 0) == 0 ||
                               name.rfind("hazard-", 0) == 0 || name.rfind("danger", 0) == 0 || name == "barrel" ||
                               name.rfind("enemy", 0) == 0 || name.rfind("hostage", 0) == 0;
        if (forLevels) {
            EXPECT_TRUE(reached.count(name)) << name << " is placed by no level";
        }
    }
}
