// Live reload in the window: a saved plan or template reloads the level; a broken one is shown on
// screen and the level being played stays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <set>
#include <stdexcept>

#include "GameHarness.h"
#include "app/ContentWatcher.h"
#include "characters/EnemyController.h"
#include "flow/GameController.h"
#include "level/NavigationNode.h"
#include "platform/core/BuildPaths.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"

namespace fs = std::filesystem;
using platform::Json;

namespace {

// Counts the direct children of "Enemies". A scene without that object gives 0, which fails a
// comparison instead of crashing the test.
size_t EnemyCount() {
    auto* enemies = platform::GameObject::Find("Enemies");
    return enemies ? enemies->transform().children().size() : 0;
}

// Null when no error panel is up. The text belongs to the scene, so look it up again after further
// polling instead of keeping the pointer.
const platform::Text* ShownError() {
    auto* panel = platform::GameObject::Find("ReloadError");
    return panel ? panel->GetComponentInChildren<platform::Text>() : nullptr;
}

// The real content in a temporary folder, for a test to edit: the folders named are copies of
// its own, every other folder is a link to the real one. Removed when the test ends.
class ContentCopy {
public:
    // A test must name every folder it writes to: the others are links, and a write through one
    // would change the real content.
    explicit ContentCopy(std::initializer_list<const char*> copied) {
        std::string pattern = (fs::temp_directory_path() / "skewer-watch-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so it needs the string's own
        // buffer. A constructor cannot use ASSERT, hence the exception.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder for the content");
        dir_ = pattern;
        const fs::path real = platform::CheckoutContentDir();
        for (const char* folder : {"assets", "ui", "sdk", "scenes", "levels", "prefabs"}) {
            if (std::find_if(copied.begin(), copied.end(), [&](const char* c) { return std::string(c) == folder; }) !=
                copied.end())
                fs::copy(real / folder, dir_ / folder, fs::copy_options::recursive);
            else fs::create_directory_symlink(real / folder, dir_ / folder);
        }
        fs::copy_file(real / "build.json", dir_ / "build.json");
    }
    ~ContentCopy() {
        std::error_code ec;
        // The error_code form does not throw for a file system error, which a destructor must not
        // let out. Links are removed as links; the folders they lead to are left alone.
        fs::remove_all(dir_, ec);
    }
    // A copy would delete the same folder a second time, while the other object still used it.
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    const fs::path& dir() const { return dir_; }
    platform::testing::HarnessOptions Options() const {
        platform::testing::HarnessOptions o;
        o.contentDir = dir_;
        return o;
    }

private:
    fs::path dir_;
};

}  // namespace

TEST(ContentWatcher, ASavedPlanReloadsTheLevelAndABrokenOneIsShownWhileTheLevelStays) {
    const ContentCopy content({"levels", "prefabs"});
    const fs::path dir = content.dir();
    const fs::path plan = dir / "levels" / "Level01.json";
    {
        // The inner block ends the harness and the watcher before `content` deletes the folder
        // they read from.
        gametest::GameHarness h(content.Options());
        ASSERT_TRUE(h.LoadScene("Level01"));
        h.Step(1);
        app::ContentWatcher watcher;
        const size_t before = EnemyCount();
        // Steps the game and then polls, 60 times for each second asked: pollFor(1.0f) makes 60
        // rounds.
        auto pollFor = [&](float seconds) {
            for (int i = 0; i < int(seconds * 60); ++i) {
                h.Step(1);
                watcher.Poll(h.engine());
            }
        };

        Json doc = Json::parse(*platform::ReadFile(plan));
        // Replaces the enemies of the second path node by two. The count is expected to rise by
        // one, so this relies on that node having one enemy in the real plan; a change there must
        // be matched here.
        doc["path"][1]["enemies"] = Json::parse("[[-5, 24], [5, 24]]");
        std::ofstream(plan) << doc.dump(2);
        pollFor(1.0f);
        EXPECT_EQ(EnemyCount(), before + 1) << "within a second the level is the saved plan";

        // Valid JSON, but a path without an exit, so it is the plan's own check that fails and not
        // the parser. The message must give the file and the place in it.
        std::ofstream(plan) << R"({"rooms": [[0, 0, 0, 0]], "path": [{"walk": "Path", "at": [0, 0]}]})";
        pollFor(1.0f);
        EXPECT_EQ(EnemyCount(), before + 1) << "the last good level stays";
        const platform::Text* error = ShownError();
        // The next line reads through the pointer, so a missing panel has to stop the test here.
        ASSERT_NE(error, nullptr);
        EXPECT_NE(error->text.find("Level01.json: /path: the path has no exit"), std::string::npos) << error->text;

        // Writes the first good plan again, so only the error should go away.
        std::ofstream(plan) << doc.dump(2);
        pollFor(1.0f);
        EXPECT_EQ(ShownError(), nullptr) << "a good save clears the error";

        // A template the level uses: the reloaded level is built from the changed one.
        Json crate = Json::parse(*platform::ReadFile(dir / "prefabs" / "level-crate.json"));
        crate["objects"][0]["name"] = "Crate2";
        std::ofstream(dir / "prefabs" / "level-crate.json") << crate.dump(1);
        pollFor(1.0f);
        EXPECT_NE(platform::GameObject::Find("Crate2"), nullptr);
        // The old name must be gone too; finding only "Crate2" could mean that new crates were
        // added beside the old ones.
        EXPECT_EQ(platform::GameObject::Find("Crate"), nullptr);
    }
}

// Rides to a known node, saves a plan with one more guard further on, and checks that the reload
// neither sends the player back nor stops the run.
TEST(ContentWatcher, APlayerOnThePathGoesOnFromTheNodeTheyWereHeadingFor) {
    const ContentCopy content({"levels"});
    const fs::path plan = content.dir() / "levels" / "Level01.json";
    {
        gametest::GameHarness h(content.Options());
        ASSERT_TRUE(h.LoadScene("Init"));
        h.Step(1);
        GameController* game = GameController::instance.get();
        ASSERT_NE(game, nullptr);
        game->LoadLevel(0);
        h.Step(2);
        game->StartGame();
        // StartGame may leave the level waiting on a weapon trial; turning the trial down lets it
        // start, as the assertion below confirms.
        if (!game->gameStarted) game->CancelTryWeapon();
        h.Step(1);
        ASSERT_TRUE(game->gameStarted);
        app::ContentWatcher watcher;
        // The first stop's guard, down with a cheat: the player rides on toward the hall.
        for (int i = 0; i < 60 * 20; ++i) {
            h.Step(1);
            PlayerController* p = PlayerController::instance.get();
            if (p && p->currentNode && p->currentNode->gameObject().name == "Door1") break;
            // Looked up on every step, because the guard may not be there; the check of `dead`
            // keeps it from being hit again once down.
            if (auto* e = platform::GameObject::Find("Enemies/E1"))
                if (auto* c = e->GetComponent<EnemyController>(); c && !c->dead) c->CharacterHit();
        }
        ASSERT_EQ(PlayerController::instance->currentNode->gameObject().name, "Door1");

        Json doc = Json::parse(*platform::ReadFile(plan));
        // Points into `doc`, so the path array must not grow or shrink while it is used; the new
        // guard goes into the node's own list.
        Json* stop2 = nullptr;
        for (Json& node : doc["path"])
            if (node.value("stop", "") == "Stop2") stop2 = &node;
        ASSERT_NE(stop2, nullptr);
        const size_t before = EnemyCount();
        (*stop2)["enemies"].push_back(Json::parse("[3.5, 30]"));
        std::ofstream(plan) << doc.dump(2);
        // The player keeps riding during these 60 steps, so the node may have changed by the time
        // it is read.
        for (int i = 0; i < 60; ++i) {
            h.Step(1);
            watcher.Poll(h.engine());
        }
        EXPECT_EQ(EnemyCount(), before + 1) << "the reloaded level has the new guard of the second stop";
        // Read afresh, since the reload may have put another player in place of the one seen in
        // the loop.
        PlayerController* player = PlayerController::instance.get();
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(player->currentNode);
        const std::string heading = player->currentNode->gameObject().name;
        // The node it was heading for, or one it has reached since on the way to the second stop.
        std::set<std::string> onTheWay;
        // Gathers the names from Door1 up to and including Stop2. For a path A, Door1, B, Stop2, C
        // the set is {Door1, B, Stop2}; a player sent back to the start would be heading for A and
        // fail.
        bool past = false;
        for (const Json& node : doc["path"]) {
            const std::string name = node.value("walk", node.value("stop", ""));
            past = past || name == "Door1";
            if (past) onTheWay.insert(name);
            if (name == "Stop2") break;
        }
        EXPECT_TRUE(onTheWay.count(heading)) << heading;
        // The right node is not enough: the level must still be running, not waiting to be started
        // again.
        EXPECT_TRUE(GameFlow::LevelRunning());
    }
}
