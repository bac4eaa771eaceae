// Live reload in the window: a saved plan or template reloads the level; a broken one is shown on
// screen and the level being played stays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "GameHarness.h"
#include "app/ContentWatcher.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/ui/Text.h"

namespace fs = std::filesystem;
using platform::Json;

namespace {

size_t EnemyCount() {
    auto* enemies = platform::GameObject::Find("Enemies");
    return enemies ? enemies->transform().children().size() : 0;
}

const platform::Text* ShownError() {
    auto* panel = platform::GameObject::Find("ReloadError");
    return panel ? panel->GetComponentInChildren<platform::Text>() : nullptr;
}

}  // namespace

TEST(ContentWatcher, ASavedPlanReloadsTheLevelAndABrokenOneIsShownWhileTheLevelStays) {
    const fs::path real = SKEWER_CONTENT_DIR;
    std::string pattern = (fs::temp_directory_path() / "skewer-watch-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    for (const char* shared : {"assets", "ui", "sdk", "scenes"})
        fs::create_directory_symlink(real / shared, dir / shared);
    fs::copy_file(real / "build.json", dir / "build.json");
    fs::copy(real / "levels", dir / "levels");
    fs::copy(real / "prefabs", dir / "prefabs");
    const fs::path plan = dir / "levels" / "Level01.json";
    {
        platform::testing::HarnessOptions o;
        o.contentDir = dir;
        gametest::GameHarness h(o);
        ASSERT_TRUE(h.LoadScene("Level01"));
        h.Step(1);
        app::ContentWatcher watcher;
        const size_t before = EnemyCount();
        auto pollFor = [&](float seconds) {
            for (int i = 0; i < int(seconds * 60); ++i) {
                h.Step(1);
                watcher.Poll(h.engine());
            }
        };

        Json doc = Json::parse(*platform::ReadFile(plan));
        doc["path"][1]["enemies"] = Json::parse("[[-5, 24], [5, 24]]");
        std::ofstream(plan) << doc.dump(2);
        pollFor(1.0f);
        EXPECT_EQ(EnemyCount(), before + 1) << "within a second the level is the saved plan";

        std::ofstream(plan) << R"({"rooms": [[0, 0, 0, 0]], "path": [{"walk": "Path", "at": [0, 0]}]})";
        pollFor(1.0f);
        EXPECT_EQ(EnemyCount(), before + 1) << "the last good level stays";
        const platform::Text* error = ShownError();
        ASSERT_NE(error, nullptr);
        EXPECT_NE(error->text.find("Level01.json: /path: the path has no exit"), std::string::npos) << error->text;

        std::ofstream(plan) << doc.dump(2);
        pollFor(1.0f);
        EXPECT_EQ(ShownError(), nullptr) << "a good save clears the error";

        // A template the level uses: the reloaded level is built from the changed one.
        Json crate = Json::parse(*platform::ReadFile(dir / "prefabs" / "level-crate.json"));
        crate["objects"][0]["name"] = "Crate2";
        std::ofstream(dir / "prefabs" / "level-crate.json") << crate.dump(1);
        pollFor(1.0f);
        EXPECT_NE(platform::GameObject::Find("Crate2"), nullptr);
        EXPECT_EQ(platform::GameObject::Find("Crate"), nullptr);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
