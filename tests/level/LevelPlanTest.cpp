// Level plans: the game builds a level's scene from its plan, and refuses a broken plan with the
// file, the place in it and what is wrong.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "GameHarness.h"
#include "LevelPlanFixtures.h"
#include "characters/EnemyController.h"
#include "level/LevelPlan.h"
#include "platform/content/Content.h"
#include "platform/core/BuildPaths.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"

using gametest::Lines;
using platform::Json;
namespace fs = std::filesystem;

namespace {

// One room of 3 by 3 cells (x and z from -24 to 24), a stop in the middle looking along +z.
constexpr std::string_view kOneRoom = R"({
        "rooms": [[-1, 1, -1, 1]],
        "start": [0, -12],
        "path": [
            {"walk": "Path", "at": [0, -8]},
            {"stop": "Stop1", "at": [0, 0], "facing": 0, "enemies": [[0, 16], [-20, 14, "enemy-bare"]]},
            {"exit": [16, 16]}
        ],
        "props": [{"cover": [0, 20]}, {"ornament": [-16, 20], "yaw": 30}],
        "lights": [[0, 0]]
    })";

// Lays JSON text over the one-room plan; "{}" leaves that plan as it is, which gives the tests
// their sound baseline.
Json Plan(const std::string& changes) { return gametest::PlanWith(kOneRoom, changes); }

// Some of these tests only expand a plan and read its errors, while others load the result into
// the harness and inspect the live objects.
class LevelPlans : public ::testing::Test {
protected:
    // Expands a plan and hands back its errors, throwing the scene away. Every call also checks
    // that the returned flag and the list agree, so neither a silent refusal nor a success with
    // errors gets through. The path passed in is what puts "Test.json" into the messages.
    std::vector<std::string> Errors(const Json& plan) {
        Json scene;
        std::vector<std::string> errors;
        const bool built = LevelPlan::Expand(plan, "content/levels/Test.json", scene, errors);
        EXPECT_EQ(built, errors.empty()) << "a plan is built exactly when it has no errors";
        return errors;
    }
    gametest::GameHarness h;
};

}  // namespace

// Follows the one-room plan into the running scene: enemies by bearing and distance, path nodes by
// world position, and the room by its count of floors and walls.
TEST_F(LevelPlans, APlanBuildsRoomsPathCharactersAndProps) {
    Json scene;
    std::vector<std::string> errors;
    // Expanded once on its own first, so that a refused plan stops the test with its error lines
    // printed. The scene that is then inspected comes from the load below.
    ASSERT_TRUE(LevelPlan::Expand(Plan("{}"), "content/levels/Test.json", scene, errors)) << Lines(errors);
    ASSERT_TRUE(gametest::LoadPlan(h, Plan("{}"), "Test"));
    auto* enemies = platform::GameObject::Find("Enemies");
    ASSERT_NE(enemies, nullptr);
    ASSERT_EQ(enemies->transform().children().size(), 2u);
    // The enemies are expected in the order the stop lists them: E1 is [0, 16], straight ahead,
    // and E2 is the one at bearing -20.
    auto* e1 = &enemies->transform().children()[0]->gameObject();
    EXPECT_EQ(e1->name, "E1");
    EXPECT_NEAR(e1->transform().position().z, 16, 1e-3);
    EXPECT_NEAR(e1->GetComponent<EnemyController>()->moveSpeed, 4, 1e-6) << "the default walking speed";
    auto* e2 = &enemies->transform().children()[1]->gameObject();
    // A negative bearing lies towards -x: 14 times the sine of -20 degrees is about -4.79.
    EXPECT_NEAR(e2->transform().position().x, 14 * std::sin(-20 * M_PI / 180), 1e-2) << "bearing -20, 14 away";
    auto* path = platform::GameObject::Find("Path");
    ASSERT_NE(path, nullptr);
    // The nodes after the first are the first one's children, yet each stands where the plan puts it.
    const std::pair<const char*, glm::vec2> nodes[] = {{"Stop1", {0, 0}}, {"Exit", {16, 16}}};
    for (const auto& [name, at] : nodes) {
        SCOPED_TRACE(name);
        const platform::Transform* node = path->transform().Find(name);
        ASSERT_NE(node, nullptr);
        // These are world positions. The first node stands at z -8, so a child that kept the
        // plan's numbers as a local offset would be 8 units off.
        EXPECT_NEAR(node->position().x, at.x, 1e-3);
        EXPECT_NEAR(node->position().z, at.y, 1e-3);
    }
    EXPECT_NEAR(path->transform().position().z, -8, 1e-3);
    auto* level = platform::GameObject::Find("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_NE(level->transform().Find("Finish"), nullptr);
    EXPECT_NE(level->transform().Find("ThemeProp0"), nullptr);
    // 9 floors, 12 walls, no doorway; the start run is too short for a lane.
    int floors = 0, walls = 0;
    // Each comparison adds 0 or 1. A room of 3 by 3 cells has 9 floors, and its four sides of 3
    // cells each make 12 walls.
    for (auto* c : level->transform().children()) {
        floors += c->gameObject().name == "Floor";
        walls += c->gameObject().name == "Wall";
    }
    EXPECT_EQ(floors, 9);
    EXPECT_EQ(walls, 12);
}

// Each case breaks the sound plan in one way and names the message it must produce. The plan is
// only expanded, never loaded, so a case costs no scene.
TEST_F(LevelPlans, BrokenPlansAreRefusedWithTheFileThePlaceAndWhatIsWrong) {
    struct Case {
        // JSON text laid over the one-room plan. The cases about the path write out the whole
        // path, even where a single entry differs.
        const char* change;
        // Looked for as part of an error line, so text may stand before the file name or after the
        // quoted reason.
        const char* error;
    };
    // The numbers follow from walls at 24 and cells of 16. At 23.6 an enemy is 0.4 from the wall
    // line, and at 50 it is outside. A hostage at bearing 1, 10 away, is only 0.17 beside the line
    // to E1. With the second room, the doorway is centred on z 16: the walk from [0, 16] to [32,
    // 0] meets the wall at z 4. The node at [32, 16] is reached straight through the doorway, but
    // the line from it back to the stop crosses x 24 at z 12, missing the opening.
    const Case cases[] = {
        {R"({"path": [{"walk": "Path", "at": [0, -8]}, {"stop": "Stop1", "at": [0, 0], "enemies": [[0, 16]]}]})",
         "Test.json: /path: the path has no exit"},
        {R"({"rooms": [[-1, 1, -1, 1], [-1, 1, 2, 2]],
             "path": [{"walk": "Path", "at": [0, -8]}, {"stop": "Stop1", "at": [0, 0], "enemies": [[0, 30]]},
                      {"exit": [16, 16]}]})",
         "Test.json: /path/1/enemies/0: the stop Stop1 cannot see E1: a wall stands between them"},
        {R"({"path": [{"walk": "Path", "at": [0, -8]}, {"stop": "Stop1", "at": [0, 0], "enemies": [[0, 23.6]]},
                      {"exit": [16, 16]}]})",
         "Test.json: /path/1/enemies/0: E1 stands inside a wall at [0, 23.6]"},
        {R"({"path": [{"walk": "Path", "at": [0, -8]}, {"stop": "Stop1", "at": [0, 0], "enemies": [[0, 50]]},
                      {"exit": [16, 16]}]})",
         "Test.json: /path/1/enemies/0: E1 stands at [0, 50], outside every room"},
        {R"({"path": [{"walk": "Path", "at": [0, -8]}, {"stop": "Stop1", "at": [0, 0],
             "enemies": [[0, 16, "enemy-purple"]]}, {"exit": [16, 16]}]})",
         "Test.json: /path/1/enemies/0/2: unknown template \"enemy-purple\""},
        {R"({"props": [{"crate": [0, 20]}]})", "Test.json: /props/0/crate: unknown role or key of a prop"},
        {R"({"props": [{"template": "barrel-x", "at": [0, 20]}]})", "Test.json: /props/0/template: unknown template"},
        {R"({"path": [{"walk": "Path", "at": [0, -8]}, {"stop": "Stop1", "at": [0, 0], "enemies": [[0, 16]]},
                      {"exit": [0, 40]}]})",
         "Test.json: /path/2: the path from Stop1 [0, 0] to Exit [0, 40] goes through a wall"},
        {R"({"doors": [[[0, 1], [0, 3]]]})", "Test.json: /doors/0: the two cells of a doorway must be neighbours"},
        {R"({"path": [{"walk": "Path", "at": [0, -8]}, {"stop": "Stop1", "at": [0, 0], "enemies": [[0, 16]],
                       "hostages": [[1, 10]]}, {"exit": [16, 16]}]})",
         "Test.json: /path/1/hostages/0: H1 stands in the line from Stop1 to E1"},
        {R"({"speeed": 4})", "Test.json: /speeed: unknown key of a plan"},
        {R"({"theme": "moon"})", "Test.json: /theme: unknown theme \"moon\""},
        {R"({"path": [{"walk": "Path", "at": [0, -8]}, {"stop": "Stop1", "at": [0, 0]}, {"exit": [16, 16]}]})",
         "Test.json: /path/1: the stop Stop1 has no enemies"},
        {R"({"path": [{"walk": "Path", "at": [0, -8]}, {"stop": "Stop1", "at": [0, 0],
             "enemies": [{"bearing": 0, "distance": 16, "walk": [[0, 40]]}]}, {"exit": [16, 16]}]})",
         "Test.json: /path/1/enemies/0/walk/0: E1's node 1 stands at [0, 40], outside every room"},
        {R"({"rooms": [[-1, 1, -1, 1], [2, 2, -1, 1]], "doors": [[[1, 1], [2, 1]]],
             "path": [{"walk": "Path", "at": [0, -8]}, {"stop": "Stop1", "at": [0, 0],
             "enemies": [{"bearing": 0, "distance": 16, "walk": [[90, 32], [80, 20]]}]}, {"exit": [16, 16]}]})",
         "Test.json: /path/1/enemies/0/walk/0: E1 walks from [0, 16] to [32, 0] through a wall"},
        {R"({"rooms": [[-1, 1, -1, 1], [2, 2, -1, 1]], "doors": [[[1, 1], [2, 1]]],
             "path": [{"walk": "Path", "at": [0, -8]}, {"stop": "Stop1", "at": [0, 0],
             "enemies": [{"bearing": 0, "distance": 16, "walk": [[63.435, 35.777]]}]}, {"exit": [16, 16]}]})",
         "Test.json: /path/1/enemies/0/walk: from its last node [32, 16] E1 cannot walk straight at its stop"},
        {R"({"path": [{"walk": "Path", "at": [0, -8]}, {"stop": "Stop1", "at": [0, 0], "enemies": [[0, 16]],
             "hostages": [{"bearing": 30, "distance": 10, "walk": [[0, 5]]}]}, {"exit": [16, 16]}]})",
         "Test.json: /path/1/hostages/0/walk: only an enemy walks its own nodes"},
        {R"({"rooms": [[-1, 1, -1, 1], [-1, 1, 2, 2]], "doors": [{"between": [[0, 1], [0, 2]], "shut": true}],
             "path": [{"walk": "Path", "at": [0, -8]}, {"stop": "Stop1", "at": [0, 0], "enemies": [[0, 30]]},
                      {"exit": [16, 16]}]})",
         "Test.json: /path/1/enemies/0: the stop Stop1 cannot see E1: a shut door the path has not passed yet"},
        {R"({"doors": [{"between": [[0, 1], [0, 2]], "open": true}]})",
         "Test.json: /doors/0/open: unknown key of a doorway (between, shut)"},
        {R"({"doors": [{"shut": true}]})", "Test.json: /doors/0: a doorway needs the two cells it is \"between\""},
    };
    for (const Case& c : cases) {
        auto errors = Errors(Plan(c.change));
        bool found = false;
        // One mistake may bring further errors with it, so it is enough that the expected one is
        // among them.
        for (const auto& e : errors) found = found || e.find(c.error) != std::string::npos;
        EXPECT_TRUE(found) << c.change << "\nexpected: " << c.error << "\ngot:\n" << Lines(errors);
    }
    // Without this, a fault in the base plan could supply an expected message and let a case pass
    // for the wrong reason.
    EXPECT_EQ(Lines(Errors(Plan("{}"))), "") << "the plan the cases break is itself sound";
}

// A designer's edit in a content folder of their own is what the next load builds.
TEST(LevelPlanFiles, TheNextLoadSeesAnEditedPlan) {
    // The checkout's content is the source for a temporary folder. The test edits a level there,
    // so the real one stays untouched.
    const fs::path real = platform::CheckoutContentDir();
    std::string pattern = (fs::temp_directory_path() / "skewer-plans-XXXXXX").string();
    // mkdtemp replaces the X's in place with a unique suffix and creates the folder, so it needs
    // the string's own writable buffer. The path is taken from it only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    // These folders are only linked, which spares copying them. The level file is a real copy,
    // because writing through a link would change the checkout.
    for (const char* shared : {"assets", "prefabs", "ui", "sdk", "scenes"})
        fs::create_directory_symlink(real / shared, dir / shared);
    fs::copy_file(real / "build.json", dir / "build.json");
    fs::create_directories(dir / "levels");
    fs::copy_file(real / "levels" / "Level01.json", dir / "levels" / "Level01.json");
    {
        // The inner block makes the harness go away before the folder it reads from is deleted.
        platform::testing::HarnessOptions o;
        o.contentDir = dir;
        // This test does not use the fixture, since the content folder has to be given when the
        // harness is made.
        gametest::GameHarness h(o);
        ASSERT_TRUE(h.contentErrors().empty()) << Lines(h.contentErrors());
        // Searches the scene anew on each call, because an object found before a reload is not the
        // one to count after it. A scene with no Enemies object counts as 0.
        auto enemyCount = [&] {
            auto* enemies = platform::GameObject::Find("Enemies");
            return enemies ? enemies->transform().children().size() : size_t(0);
        };
        ASSERT_TRUE(h.LoadScene("Level01"));
        h.Step(1);
        const size_t before = enemyCount();
        EXPECT_EQ(before, 4u);

        // Entry 0 of the path is its start, so entry 1 is the first stop. Its guards are replaced
        // by two, at bearings -5 and 5 and 24 away, and everything else in the file is kept.
        Json plan = Json::parse(*platform::ReadFile(dir / "levels" / "Level01.json"));
        plan["path"][1]["enemies"] = Json::parse("[[-5, 24], [5, 24]]");
        // The stream is a temporary, so it is flushed and closed at the end of this statement. A
        // named stream still open here could leave the next load reading an incomplete file.
        std::ofstream(dir / "levels" / "Level01.json") << plan.dump(2);
        // Loaded by the same harness under the same name, so a plan remembered from the first load
        // would show up as an unchanged count.
        ASSERT_TRUE(h.LoadScene("Level01"));
        h.Step(1);
        // The first load had 4 enemies, so 5 are expected now; the stop had one guard before the
        // edit.
        EXPECT_EQ(enemyCount(), before + 1) << "the second guard of the first stop";
    }
    // With an error code, a failed removal does not throw and so cannot fail the test. Removing
    // the tree deletes the links themselves, not the folders they point to.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// Goes through the content system by scene name, as the build list gives it, instead of calling
// the plan expander directly.
TEST_F(LevelPlans, EveryLevelOfTheBuildListExpands) {
    const auto& scenes = platform::BuildSettings::Current().scenes;
    // The lower bound keeps the loop from passing on an empty or cut-down list.
    ASSERT_GE(scenes.size(), 32u);
    for (const std::string& name : scenes) {
        // Fresh for each level, so one level's errors or objects are not counted against the next.
        Json out;
        std::vector<std::string> errors;
        EXPECT_TRUE(platform::Content::Expand(name, out, errors)) << name << "\n" << Lines(errors);
        EXPECT_GT(out["objects"].size(), 0u) << name;
    }
}

// A "save" entry is accepted with hostages and no enemies, whereas a "stop" without enemies is
// refused. Its "fields" refer to the girder by scene path, which works out because the prop is
// named Girder1 and props are placed under Level.
TEST_F(LevelPlans, ARescueStopIsWrittenAsASaveNode) {
    const Json plan = Plan(R"({
        "path": [
            {"walk": "Path", "at": [0, -8]},
            {"save": "Save1", "at": [0, 0], "facing": 0, "hostages": [[0, 16]],
             "fields": {"Dangers": ["/Level/Girder1"]}},
            {"exit": [16, 16]}
        ],
        "props": [{"template": "danger-girder", "at": [0, 16], "name": "Girder1"}]
    })");
    EXPECT_EQ(Lines(Errors(plan)), "");
}

// Once the path has gone through a shut door, the stops beyond it see through its opening.
TEST_F(LevelPlans, AShutDoorHidesOnlyFromTheStopsBeforeIt) {
    // The door is in the wall at z 24. Stop1 looks at an enemy on its own side, at z 16. The path
    // then walks through to z 30, and Stop2 at z 36 faces back: bearing 0 with a facing of 180
    // puts its enemy at 36 - 24 = 12, on the far side of the door. If the door still hid what is
    // behind it, this second stop would be refused.
    const Json plan = Plan(R"({
        "rooms": [[-1, 1, -1, 1], [-1, 1, 2, 3]],
        "doors": [{"between": [[0, 1], [0, 2]], "shut": true}],
        "path": [
            {"walk": "Path", "at": [0, -8]},
            {"stop": "Stop1", "at": [0, 0], "facing": 0, "enemies": [[0, 16]]},
            {"walk": "Door1", "at": [0, 30]},
            {"stop": "Stop2", "at": [0, 36], "facing": 180, "enemies": [[0, 24]]},
            {"exit": [0, 50]}
        ]
    })");
    EXPECT_EQ(Lines(Errors(plan)), "");
}
