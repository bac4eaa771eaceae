/*
 * Runs the save tool as a separate program and checks its exit status, both output streams and the
 * files it writes. The round-trip tests build a DataKS in memory, serialize it into a temporary
 * folder, let "dump" turn it into JSON and "write" turn that JSON back into a save, then compare
 * bytes or float bits. The refusal tests pass bad arguments, files or JSON, many of them one
 * complete record with a single member spoiled, and expect status 2 with a message that names the
 * cause.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <limits>
#include <nlohmann/json.hpp>

#include "SaveTestSupport.h"
#include "game/DataKS.h"
#include "game/SaveFile.h"

namespace fs = std::filesystem;
using savetest::ReadBytes;
using savetest::RunProgram;
using savetest::WriteBytes;

namespace {

class SaveTool : public ::testing::Test {
protected:
    void SetUp() override { savetest::LoadBuildSettings(); }

    // An empty library stands for the name that SaveFile::LibraryName() gives; a caller passes
    // another one to make a save the tool refuses unless told to expect it. A second call with the
    // same name in one test replaces the first file, so saves needed side by side take different
    // names.
    fs::path Saved(const DataKS& r, const std::string& name = "save.dat", const std::string& library = {}) {
        fs::path file = dir_.path() / name;
        WriteBytes(file, r.Serialize(library.empty() ? SaveFile::LibraryName() : library));
        return file;
    }
    fs::path Text(const std::string& text, const std::string& name = "in.json") {
        fs::path file = dir_.path() / name;
        WriteBytes(file, text);
        return file;
    }
    // Builds a complete record in which coins is the only variable part. coinsValue goes in
    // without quotes, so the caller chooses the JSON token: "1.5" becomes a fraction and
    // "2147483648" an integer one past the Int32 maximum. extra follows the last member and so has
    // to bring its own leading comma, as in ", \"gems\": 4".
    static std::string Json(const std::string& coinsValue, const std::string& extra = {}) {
        return R"({"build": 1, "gifNumber": 0, "screenshotNumber": 0, "screenshotResolution": 2, "screenShake": 10,
          "musicVolume": 0, "sfxVolume": 0, "playTime": 0, "level": 0, "coins": )" +
               coinsValue +
               R"(, "weapon": "default", "weaponProgression": 0, "unlockWeapon": 0, "upgradePower": 0,
          "upgradeFireRate": 0, "upgradeOffline": 0, "earningsTime": -1, "weaponsUnlocked": [0])" +
               extra + "}";
    }

    savetest::TempDir dir_;
};

// Collects values that a trip through text easily damages: the lowest Int32, a decimal that a
// float can't hold exactly, a NaN with its sign bit set, and a text with quotes, a backslash and
// characters outside ASCII.
DataKS Awkward() {
    DataKS r;
    r.build = 1;
    r.coins = std::numeric_limits<int32_t>::min();
    r.playTime = 0.1f;
    r.weaponProgression = std::bit_cast<float>(0xffc00000u);  // the NaN that 0/0 gives
    r.weapon = "暴击 \"★\"\\";
    // An empty list is distinct from no list. This one dumps as [], whereas a JSON null leaves the
    // member unset.
    r.weaponsUnlocked = std::vector<int32_t>{};
    return r;
}

}  // namespace

TEST_F(SaveTool, DumpPrintsTheMembersInFileOrderAndWriteMakesTheSameFileAgain) {
    fs::path file = Saved(Awkward());
    auto dump = RunProgram({SKEWER_SAVE_TOOL, "dump", file.string()});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    // The whole text is compared, so member order, indentation and number format are all fixed
    // here. 0.1f prints as 0.100000001 because nine significant digits are enough to tell any two
    // floats apart. JSON has no NaN, so that value is written as a string that carries its bits.
    EXPECT_EQ(dump.out,
              "{\n  \"build\": 1,\n  \"gifNumber\": 0,\n  \"screenshotNumber\": 0,\n  \"screenshotResolution\": "
              "0,\n"
              "  \"screenShake\": 0,\n  \"musicVolume\": 0,\n  \"sfxVolume\": 0,\n  \"playTime\": 0.100000001,\n"
              "  \"level\": 0,\n  \"coins\": -2147483648,\n  \"weapon\": \"暴击 \\\"★\\\"\\\\\",\n"
              "  \"weaponProgression\": \"NaN:0xffc00000\",\n  \"unlockWeapon\": 0,\n  \"upgradePower\": 0,\n"
              "  \"upgradeFireRate\": 0,\n  \"upgradeOffline\": 0,\n  \"earningsTime\": 0,\n  \"weaponsUnlocked\": "
              "[]\n}\n");
    // The dump goes back in unedited, which makes the tool's own output, the NaN string included,
    // valid input for "write". Comparing whole files then covers the stream around the record as
    // well as its members.
    fs::path json = Text(dump.out), again = dir_.path() / "again.dat";
    auto write = RunProgram({SKEWER_SAVE_TOOL, "write", json.string(), again.string()});
    ASSERT_EQ(write.exitCode, 0) << write.err;
    EXPECT_EQ(ReadBytes(again), ReadBytes(file));
}

TEST_F(SaveTool, EveryFloatReadsBackToTheSameBits) {
    // The samples sit at the edges of the format: the smallest subnormal and normal values, both
    // ends of the finite range, negative zero, the infinities and two NaNs. 16777217 is 2^24 + 1,
    // which a float can't hold, so the literal itself is already 16777216. The last NaN is a
    // signalling one, which a detour through double can turn into a quiet one.
    const float samples[] = {0.1f,
                             1.0f / 3.0f,
                             FLT_TRUE_MIN,
                             FLT_MIN,
                             FLT_MAX,
                             -FLT_MAX,
                             -0.0f,
                             16777217.0f,
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             std::bit_cast<float>(0x7fc00000u),
                             std::bit_cast<float>(0x7f800001u)};
    for (float f : samples) {
        DataKS r;
        r.playTime = f;
        fs::path file = Saved(r), json = dir_.path() / "f.json", back = dir_.path() / "back.dat";
        auto dump = RunProgram({SKEWER_SAVE_TOOL, "dump", file.string()});
        ASSERT_EQ(dump.exitCode, 0) << dump.err;
        WriteBytes(json, dump.out);
        auto write = RunProgram({SKEWER_SAVE_TOOL, "write", json.string(), back.string()});
        ASSERT_EQ(write.exitCode, 0) << std::bit_cast<uint32_t>(f) << ": " << write.err;
        // Bits are compared instead of values because a NaN is unequal even to itself, while -0.0
        // equals 0.0 and would hide a lost sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(DataKS::Deserialize(ReadBytes(back), SaveFile::LibraryName())->playTime),
                  std::bit_cast<uint32_t>(f));
    }
}

TEST_F(SaveTool, AnythingItCannotUseExitsWithStatusTwoAndSaysWhy) {
    fs::path garbage = Text("not a save", "garbage.dat");
    // Nothing but the library name sets this save apart from a usable one. The end of the test
    // dumps the same file with --library Cheats and succeeds, which shows that the name alone
    // caused the refusal.
    fs::path otherLibrary = Saved(Awkward(), "other.dat", "Cheats");
    // Valid input for the last case, so that the absent target folder is the only thing left to
    // fail.
    fs::path good = Text(Json("5"), "good.json");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* error;
    };
    // Messages about JSON content give the place as a path: "/" is the whole document and "/coins"
    // a member. In the case of the left-out member only build is present, so the error has to name
    // gifNumber, which comes next in file order.
    const std::vector<Case> cases = {
        {"no command", {}, "A subcommand is required"},
        {"an unknown command", {"show", "x"}, "unknown command \"show\""},
        {"a missing file", {"dump", (dir_.path() / "none.dat").string()}, "none.dat: no such file"},
        {"a file that is not a save", {"dump", garbage.string()}, "not an MS-NRBF stream"},
        {"a folder", {"dump", dir_.path().string()}, "cannot be read"},
        {"a save of another library", {"dump", otherLibrary.string()}, "from the library Cheats, not Assembly-CSharp"},
        {"bad JSON", {"write", Text("{\"build\": ", "bad.json").string(), "out.dat"}, "not valid JSON"},
        {"a missing JSON file", {"write", (dir_.path() / "none.json").string(), "out.dat"}, "cannot open"},
        {"JSON that is no object", {"write", Text("[1]", "list.json").string(), "out.dat"}, "/: expected an object"},
        {"a member left out",
         {"write", Text("{\"build\": 1}", "part.json").string(), "out.dat"},
         "/gifNumber: missing"},
        {"an unknown member",
         {"write", Text(Json("5", ", \"gems\": 4"), "gems.json").string(), "out.dat"},
         "/gems: not a member of the save record"},
        {"a fraction for an Int32",
         {"write", Text(Json("1.5"), "frac.json").string(), "out.dat"},
         "/coins: expected a whole number"},
        {"an Int32 out of range",
         {"write", Text(Json("2147483648"), "big.json").string(), "out.dat"},
         "/coins: expected a whole number from -2147483648 to 2147483647"},
        {"a folder to write to", {"write", good.string(), (dir_.path() / "no" / "out.dat").string()}, "cannot create"},
    };
    for (const Case& c : cases) {
        // The program path is always the first argument, so the case without a command runs the
        // tool with nothing after it.
        std::vector<std::string> argv = {SKEWER_SAVE_TOOL};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto r = RunProgram(argv);
        EXPECT_EQ(r.exitCode, 2) << c.name;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.name << ": " << r.err;
        // A refusal leaves standard output empty; otherwise a caller who redirects a dump to a
        // file would find text there despite the error status.
        EXPECT_EQ(r.out, "") << c.name;
    }
    auto withLibrary = RunProgram({SKEWER_SAVE_TOOL, "dump", otherLibrary.string(), "--library", "Cheats"});
    EXPECT_EQ(withLibrary.exitCode, 0) << withLibrary.err;
}

TEST_F(SaveTool, WriteChecksEachMembersType) {
    // Parses the value as JSON before it replaces the member, so its type is kept: "7" turns into
    // a number, "\"fast\"" into a text and "null" into a real null.
    auto withMember = [](const std::string& name, const std::string& value) {
        nlohmann::json j = nlohmann::json::parse(Json("5"));
        j[name] = nlohmann::json::parse(value);
        return j.dump();
    };
    // 1e39 is a fine double but exceeds the largest float, about 3.4e38, so it must be refused
    // instead of becoming infinity. A bad list element is reported by its index: in [0, "x"] that
    // is 1. level may not be null, unlike weapon and weaponsUnlocked.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"playTime", "1e39", "/playTime: expected a number within the 32-bit float range"},
        {"playTime", "\"fast\"", "/playTime: expected a number within the 32-bit float range"},
        {"weapon", "7", "/weapon: expected a text or null"},
        {"weaponsUnlocked", "[0, \"x\"]", "/weaponsUnlocked/1: expected a whole number"},
        {"weaponsUnlocked", "{}", "/weaponsUnlocked: expected a list of whole numbers or null"},
        {"level", "null", "/level: expected a whole number"},
    };
    for (const auto& [member, value, error] : cases) {
        fs::path json = Text(withMember(member, value));
        auto r = RunProgram({SKEWER_SAVE_TOOL, "write", json.string(), (dir_.path() / "out.dat").string()});
        EXPECT_EQ(r.exitCode, 2) << member << " = " << value;
        EXPECT_NE(r.err.find(error), std::string::npos) << member << " = " << value << ": " << r.err;
    }
    // Sets both nullable members to null in one record. They have to come back unset, not as an
    // empty text or an empty list.
    nlohmann::json j = nlohmann::json::parse(Json("5"));
    j["weapon"] = nullptr;
    j["weaponsUnlocked"] = nullptr;
    fs::path nulls = Text(j.dump(), "n.json");
    ASSERT_EQ(RunProgram({SKEWER_SAVE_TOOL, "write", nulls.string(), (dir_.path() / "n.dat").string()}).exitCode, 0);
    auto record = DataKS::Deserialize(ReadBytes(dir_.path() / "n.dat"), SaveFile::LibraryName());
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->weapon);
    EXPECT_FALSE(record->weaponsUnlocked);
}
