/*
 * Runs the save tool on inputs and output paths it has to turn down, and checks for exit code 2, a
 * message that gives the reason and targets left as they were. Record supplies JSON the tool
 * accepts, with three values a test can replace. The remaining tests cover a save just below the
 * size limit, which must be written and read back, and a dump whose output cannot be stored.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>

#include "SaveTestSupport.h"
#include "game/DataKS.h"
#include "game/SaveFile.h"

namespace fs = std::filesystem;
using savetest::ReadBytes;
using savetest::RunProgram;
using savetest::WriteBytes;

namespace {

// The arguments are pasted in as raw JSON text. A string must bring its own quotes, and a number
// too large for a double, such as 1e400, can still be written.
std::string Record(const std::string& weapon = "\"default\"", const std::string& unlocked = "[0]",
                   const std::string& coins = "5") {
    return R"({"build": 1, "gifNumber": 0, "screenshotNumber": 0, "screenshotResolution": 2, "screenShake": 10,
      "musicVolume": 0, "sfxVolume": 0, "playTime": 0, "level": 0, "coins": )" +
           coins + R"(, "weapon": )" + weapon + R"(, "weaponProgression": 0, "unlockWeapon": 0, "upgradePower": 0,
      "upgradeFireRate": 0, "upgradeOffline": 0, "earningsTime": -1, "weaponsUnlocked": )" +
           unlocked + "}";
}

// Gives [0,0,0] for 3 and [] for 0.
std::string ManyZeros(size_t n) {
    std::string s = "[";
    for (size_t i = 0; i < n; ++i) s += i ? ",0" : "0";
    return s + "]";
}

class SaveToolRefusal : public ::testing::Test {
protected:
    // A fatal failure during SetUp keeps GoogleTest from running the test body, so no test goes on
    // without the build settings.
    void SetUp() override { savetest::LoadBuildSettings(); }
    fs::path At(const std::string& name) const { return dir.path() / name; }
    savetest::TempDir dir;
};

}  // namespace

TEST_F(SaveToolRefusal, WritesGoOnlyOntoNewPathsOrWritableRegularFiles) {
    const fs::path input = At("in.json");
    WriteBytes(input, Record());
    const fs::path readOnly = At("kept.dat");
    WriteBytes(readOnly, "the player's bytes");
    // Takes write permission from everyone. The cleanup still works, because deleting a file
    // depends on the folder's permissions.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const fs::path fifo = At("pipe.dat");
    // Opening a FIFO for writing normally waits for a reader, and RunProgram would wait along with
    // the tool, so the tool has to look at the kind of path first.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path folder = At("folder.dat");
    fs::create_directory(folder);
    struct Case {
        const char* what;
        fs::path out;
        std::string reason;
    };
    const Case cases[] = {
        {"a read-only file", readOnly, "the file is read-only"},
        {"a device", "/dev/null", "it is not a file (it is a character device)"},
        {"a FIFO", fifo, "it is not a file (it is a FIFO)"},
        {"a folder", folder, "it is not a file (it is a folder)"},
    };
    for (const Case& c : cases) {
        auto r = RunProgram({SKEWER_SAVE_TOOL, "write", input.string(), c.out.string()});
        EXPECT_EQ(r.exitCode, 2) << c.what;
        // The message must name the path as well as the reason.
        EXPECT_NE(r.err.find(c.out.string()), std::string::npos) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.what << ": " << r.err;
    }
    // The exit code alone would not show that a target had been emptied or replaced before the
    // refusal.
    EXPECT_EQ(ReadBytes(readOnly), "the player's bytes");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(SaveToolRefusal, InputsThatCannotBecomeAReadableSaveWriteNothing) {
    const fs::path fifo = At("pipe.json");
    // Reading a FIFO without a writer blocks and /dev/zero has no end, so both have to be refused
    // for their kind, before any reading.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        const char* what;
        std::string json;  // empty: use `input` as it is
        fs::path input;
        std::string reason;
    };
    // The long name reaches the limit by itself, and the rest of the record takes it over. The
    // list does so at four bytes a number: 262,145 zeros need 1,048,580 bytes, though their JSON
    // text is only about half that, so the size of the input is no guide.
    const Case cases[] = {
        {"a number past a double",
         Record("\"default\"", "[0]", "1e400"),
         {},
         "/coins: the number 1e400 is out of range"},
        {"a weapon name too long for a save",
         Record("\"" + std::string(SaveFile::kMaxBytes, 'w') + "\""),
         {},
         "more than the 1 MiB a save file may hold"},
        {"a list too long for a save",
         Record("\"default\"", ManyZeros(SaveFile::kMaxBytes / 4 + 1)),
         {},
         "more than the 1 MiB a save file may hold"},
        {"an input that is a device", {}, "/dev/zero", "/dev/zero is not a file (it is a character device)"},
        {"an input that is a FIFO", {}, fifo, "is not a file (it is a FIFO)"},
    };
    for (const Case& c : cases) {
        fs::path input = c.input;
        // An empty path marks a case that brings its own JSON, which replaces the in.json of the
        // case before.
        if (input.empty()) {
            input = At("in.json");
            WriteBytes(input, c.json);
        }
        const fs::path out = At("out.dat");
        auto r = RunProgram({SKEWER_SAVE_TOOL, "write", input.string(), out.string()});
        EXPECT_EQ(r.exitCode, 2) << c.what;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.what << ": " << r.err;
        // The cases share out.dat, so a file left by one would fail the later ones too.
        EXPECT_FALSE(fs::exists(out)) << c.what;
    }
}

TEST_F(SaveToolRefusal, TheLargestSaveItWritesIsOneItsDumpReads) {
    // Just under the limit: written, and read back by dump.
    const fs::path input = At("in.json");
    // The 4096 bytes held back leave room for the rest of the record, so the name has 1,048,576 -
    // 4,096 = 1,044,480 letters and the save stays just within the limit.
    WriteBytes(input, Record("\"" + std::string(SaveFile::kMaxBytes - 4096, 'w') + "\""));
    const fs::path out = At("big.dat");
    auto w = RunProgram({SKEWER_SAVE_TOOL, "write", input.string(), out.string()});
    ASSERT_EQ(w.exitCode, 0) << w.err;
    auto d = RunProgram({SKEWER_SAVE_TOOL, "dump", out.string()});
    EXPECT_EQ(d.exitCode, 0) << d.err;
}

TEST_F(SaveToolRefusal, ADumpThatCannotBeWrittenOutFails) {
    const fs::path input = At("in.json");
    WriteBytes(input, Record());
    const fs::path save = At("save.dat");
    // The dump below needs a valid save, so that the full device is the one thing left to fail.
    ASSERT_EQ(RunProgram({SKEWER_SAVE_TOOL, "write", input.string(), save.string()}).exitCode, 0);
    // /dev/full refuses every write with "no space left", as a full disk does.
    const std::string command = fmt::format("'{}' dump '{}' >/dev/full 2>/dev/null", SKEWER_SAVE_TOOL, save.string());
    // A shell does the redirection, since RunProgram sends output to files of its own. The result
    // is a wait status, which has to be taken apart before the exit code can be compared.
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}
