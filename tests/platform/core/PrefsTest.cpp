/*
 * Checks how preferences cope with a prefs.json that cannot be used: defaults are returned, an
 * error is logged, and the old content survives under another name once a value is set. Each test
 * gets its own temporary data folder and a cleared log history. Reload drops what is held in
 * memory, and the file is then read on the next access, so tests call it before reading back what
 * was stored.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

class Prefs_ : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "skewer-prefs-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in place, so it needs a writable buffer, and
        // pattern holds the real folder name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        oldData = Application::persistentDataPath();
        Application::SetPersistentDataPath(dir);
        Log::SetEcho(false);
        Log::SetKeepHistory(true);
        Log::ClearHistory();
        // Comes after the path change, so the next access looks in the new folder.
        Prefs::Reload();
    }
    void TearDown() override {
        // Values held from this test are dropped before the old folder is put back, so they do not
        // carry over to it.
        Prefs::Reload();
        Application::SetPersistentDataPath(oldData);
        std::error_code ec;
        // The overload with an error code does not throw, so a failed cleanup cannot fail the
        // test.
        fs::remove_all(dir, ec);
    }
    std::vector<fs::path> Aside() const {
        std::vector<fs::path> out;
        // rfind with position 0 can match only at the start of the name, which makes it a prefix
        // test.
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("prefs.json.unreadable-", 0) == 0) out.push_back(e.path());
        return out;
    }
    bool LoggedError(const std::string& part) const {
        for (const auto& m : Log::History())
            if (m.type == LogType::Error && m.text.find(part) != std::string::npos) return true;
        return false;
    }

    fs::path dir;
    fs::path oldData;
};

}  // namespace

TEST_F(Prefs_, AnUnreadableFileIsKeptAsideAndTheNextChangeStartsAfresh) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string reason;
    };
    // The last text is well-formed JSON and is refused for its size alone: 2 << 20 is 2097152
    // letters, plus the few characters around them.
    const Case cases[] = {
        {"broken JSON", "{\"Toggle\": 1,", "not valid JSON"},
        {"a number past a double", "{\"Toggle\": 1e400}", "/Toggle: the number 1e400 is out of range"},
        {"a list", "[1]", "expected an object at the top"},
        {"a text too large", "{\"x\": \"" + std::string(2u << 20, 'a') + "\"}", "allowed for this file"},
    };
    for (const Case& c : cases) {
        // The folder is emptied for each case, so the count of one file set aside below belongs to
        // this case alone.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Log::ClearHistory();
        // Reload runs before the broken file is written and does not read it; GetInt below does.
        Prefs::Reload();
        { std::ofstream(dir / "prefs.json", std::ios::binary) << c.bytes; }
        EXPECT_EQ(Prefs::GetInt("Toggle", 7), 7) << c.what;
        EXPECT_TRUE(LoggedError(c.reason)) << c.what;
        EXPECT_TRUE(LoggedError("kept aside as")) << c.what;
        Prefs::SetInt("Toggle", 0);
        auto aside = Aside();
        ASSERT_EQ(aside.size(), 1u) << c.what;
        EXPECT_EQ(ReadFile(aside[0]), c.bytes) << c.what << ": the player's file is kept byte for byte";
        // Forces the value to come from the new file on disk instead of from memory.
        Prefs::Reload();
        EXPECT_EQ(Prefs::GetInt("Toggle", 7), 0) << c.what << ": the new file holds the change";
    }
}

TEST_F(Prefs_, AFolderInThePlaceOfTheFileIsMovedAsideWithWhatItHolds) {
    fs::create_directories(dir / "prefs.json");
    { std::ofstream(dir / "prefs.json" / "note.txt") << "mine"; }
    EXPECT_EQ(Prefs::GetString("gameVersion", "none"), "none");
    EXPECT_TRUE(LoggedError("is not a file (it is a folder)"));
    Prefs::SetString("gameVersion", "1.2");
    auto aside = Aside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0] / "note.txt"), "mine");
    // A regular file can take this name only when the folder no longer holds it.
    EXPECT_TRUE(fs::is_regular_file(dir / "prefs.json"));
}

TEST_F(Prefs_, AGoodFileIsReadAndNothingIsMovedAside) {
    { std::ofstream(dir / "prefs.json") << R"({"Toggle": 1, "gameVersion": "1.0"})"; }
    EXPECT_EQ(Prefs::GetInt("Toggle"), 1);
    EXPECT_EQ(Prefs::GetString("gameVersion"), "1.0");
    EXPECT_TRUE(Aside().empty());
    // Unlike the cases above, a file that reads well must leave no error about preferences in the
    // log.
    EXPECT_FALSE(LoggedError("Preferences"));
}
