// Save files against an independent implementation: .NET's BinaryFormatter under Mono, with
// DataKS compiled at test time into an assembly named after the build's save library.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <limits>
#include <nlohmann/json.hpp>

#include "SaveTestSupport.h"
#include "game/DataKS.h"
#include "game/GameData.h"
#include "game/SaveFile.h"
#include "game/SaveLocation.h"
#include "platform/core/Application.h"

namespace fs = std::filesystem;
using savetest::ReadBytes;
using savetest::RunProgram;
using savetest::WriteBytes;

namespace {

// The peer's line format: Int32 in decimal, Single as its bit pattern, text as hex UTF-8.
std::string PeerValues(const DataKS& r) {
    // std::visit picks the overload by the field's type, so a new field type among the members
    // does not compile until it has an overload here.
    struct Visitor {
        const DataKS& r;
        std::string operator()(int32_t DataKS::*f) const { return std::to_string(r.*f); }
        // Bits tell apart what a comparison of floats would not: -0.0f prints as -2147483648 and
        // not 0, and a NaN equals itself if its payload is kept.
        std::string operator()(float DataKS::*f) const { return std::to_string(std::bit_cast<int32_t>(r.*f)); }
        std::string operator()(std::optional<std::string> DataKS::*f) const {
            // Null gives "null" and empty text gives "s:", so the two never look alike; the text
            // "null" itself would come out as "s:6e756c6c".
            if (!(r.*f)) return "null";
            std::string out = "s:";
            char hex[3];
            // The bytes must be unsigned: a signed 0xe6 would widen to ffffffe6 and be cut to
            // "ff". The buffer holds two digits and the terminator.
            for (unsigned char c : *(r.*f)) {
                std::snprintf(hex, sizeof hex, "%02x", c);
                out += hex;
            }
            return out;
        }
        std::string operator()(std::optional<std::vector<int32_t>> DataKS::*f) const {
            if (!(r.*f)) return "null";
            std::string out = "l:";
            // The comma goes before every entry but the first: {0, 1, 2} gives "l:0,1,2", and an
            // empty list gives a bare "l:".
            for (size_t i = 0; i < (r.*f)->size(); ++i) out += (i ? "," : "") + std::to_string((*(r.*f))[i]);
            return out;
        }
    };
    std::string out;
    // One line per member in the order of Members(), so two records can be compared as whole
    // texts. Text is in hex, so a tab or line break inside it cannot split a line.
    for (const DataKS::Member& m : DataKS::Members())
        out += std::string(m.name) + "\t" + std::visit(Visitor{r}, m.field) + "\n";
    return out;
}

struct Sample {
    const char* name;
    DataKS record;
};

std::vector<Sample> Samples() {
    DataKS newGame;
    newGame.build = 1;
    newGame.screenshotResolution = 2;
    newGame.screenShake = 10;
    newGame.weapon = "default";
    newGame.earningsTime = -1;
    newGame.weaponsUnlocked = std::vector<int32_t>{0};

    // The other samples but the extremes start from this record. Its list holds weapon 1 twice on
    // purpose, for the test that loads it into the game.
    DataKS typical = newGame;
    typical.gifNumber = 3;
    typical.level = 41;
    typical.coins = 987654;
    typical.weapon = "nailgun_gold";
    typical.weaponProgression = 0.1f;
    typical.unlockWeapon = 6;
    typical.upgradePower = 12;
    typical.upgradeFireRate = 9;
    typical.upgradeOffline = 4;
    typical.earningsTime = 1766470000;
    typical.playTime = 86399.99f;
    typical.weaponsUnlocked = std::vector<int32_t>{0, 1, 2, 1, 5};

    DataKS extremes;
    extremes.build = std::numeric_limits<int32_t>::min();
    extremes.coins = std::numeric_limits<int32_t>::max();
    extremes.playTime = -0.0f;
    // A NaN with payload bits set, which come back unchanged only if the value is carried as bits.
    extremes.weaponProgression = std::bit_cast<float>(0x7fc00123u);
    extremes.musicVolume = -1;
    // Multi-byte characters, quotes and a line break, so that byte length and character count
    // differ and JSON has something to escape.
    extremes.weapon = "暴击 ★ \"quoted\"\n";
    std::vector<int32_t> many;
    for (int i = 0; i < 200; ++i) many.push_back(i % 7);
    extremes.weaponsUnlocked = many;

    DataKS floats = typical;
    floats.playTime = FLT_TRUE_MIN;
    floats.weaponProgression = -FLT_MAX;
    // Empty but present, as against the null text and list of the next sample; a reader that
    // merges the two fails one of them.
    floats.weapon = "";
    floats.weaponsUnlocked = std::vector<int32_t>{};

    DataKS nulls = typical;
    nulls.weapon.reset();
    nulls.weaponsUnlocked.reset();
    nulls.playTime = std::numeric_limits<float>::infinity();
    // The order counts: the test that goes through GameData takes the typical game as
    // Samples()[1].
    return {{"a new game", newGame},
            {"a typical game", typical},
            {"extreme values", extremes},
            {"tiny and huge floats, empty text and list", floats},
            {"null text and list", nulls}};
}

class MonoInterop : public ::testing::Test {
protected:
    // The peer is compiled once for the whole suite. Without the tools this returns early and
    // leaves dir_ null, which SetUp takes as the sign to skip.
    static void SetUpTestSuite() {
        platform::Log::SetEcho(false);
        savetest::LoadBuildSettings();
        if (!savetest::OnPath("mcs") || !savetest::OnPath("mono")) return;
        dir_ = new savetest::TempDir;
        // The assembly's simple name is what the file names as the library of DataKS.
        peer_ = (dir_->path() / (SaveFile::LibraryName() + ".exe")).string();
        // The result is only stored here; SetUp checks it, so each test reports the compiler's
        // messages instead of failing later on a missing program.
        compile_ = RunProgram({"mcs", "-out:" + peer_, SKEWER_MONO_PEER});
    }
    // Also runs when the tools were not found; deleting the null pointer is then harmless.
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        if (!dir_) GTEST_SKIP() << "mcs or mono is not installed (Debian: mono-mcs, mono-runtime)";
        ASSERT_EQ(compile_.exitCode, 0) << "the peer does not compile:\n" << compile_.out << compile_.err;
    }

    // Mono writes `record` to a file, its list sized `extraCapacity` beyond its entries.
    std::string MonoWrites(const DataKS& record, int extraCapacity, const std::string& name) {
        // A null list counts as no entries. Five entries with an extra capacity of 3 ask the peer
        // for a list of capacity 8.
        size_t entries = record.weaponsUnlocked ? record.weaponsUnlocked->size() : 0;
        fs::path values = work_.path() / (name + ".txt"), out = work_.path() / (name + ".dat");
        WriteBytes(values, PeerValues(record) + "listCapacity\t" + std::to_string(entries + extraCapacity) + "\n");
        auto r = RunProgram({"mono", peer_, "write", values.string(), out.string()});
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return ReadBytes(out);
    }
    // What Mono reads from the file, in the peer's line format.
    savetest::ProcessResult MonoReads(const fs::path& file) {
        return RunProgram({"mono", peer_, "read", file.string()});
    }

    // Static, since the suite's set-up fills them before any fixture exists; work_ is made anew
    // for each test.
    static savetest::TempDir* dir_;
    static std::string peer_;
    static savetest::ProcessResult compile_;
    savetest::TempDir work_;
};

savetest::TempDir* MonoInterop::dir_ = nullptr;
std::string MonoInterop::peer_;
savetest::ProcessResult MonoInterop::compile_;

}  // namespace

TEST_F(MonoInterop, FilesMonoWritesLoadWithEveryValue) {
    for (const Sample& s : Samples()) {
        // Three spare slots make the list's array longer than its entries, so a loader that
        // trusted the array's length would return extra weapons.
        std::string bytes = MonoWrites(s.record, 3, "mono");
        std::string error;
        auto record = DataKS::Deserialize(bytes, SaveFile::LibraryName(), &error);
        ASSERT_TRUE(record) << s.name << ": " << error;
        // Compared as text, because the sample with a NaN would not equal itself field by field.
        EXPECT_EQ(PeerValues(*record), PeerValues(s.record)) << s.name;
    }
}

TEST_F(MonoInterop, FilesWeWriteLoadInMonoWithEveryValue) {
    for (const Sample& s : Samples()) {
        fs::path file = work_.path() / "ours.dat";
        WriteBytes(file, s.record.Serialize(SaveFile::LibraryName()));
        auto r = MonoReads(file);
        ASSERT_EQ(r.exitCode, 0) << s.name << ": " << r.err;
        EXPECT_EQ(r.out, PeerValues(s.record)) << s.name;
    }
}

TEST_F(MonoInterop, WeWriteTheVeryBytesMonoWrites) {
    // BinaryFormatter writes a list's whole backing array, spare slots included, so the bytes can
    // only match with no extra capacity.
    for (const Sample& s : Samples())
        EXPECT_EQ(s.record.Serialize(SaveFile::LibraryName()), MonoWrites(s.record, 0, "exact")) << s.name;
}

TEST_F(MonoInterop, TheGameLoadsAMonoSaveAndMonoReadsTheGamesWriteBack) {
    savetest::TempDir data;
    platform::Application::SetPlatform(platform::RuntimePlatform::LinuxPlayer);
    platform::Application::SetPersistentDataPath(data.path());
    GameData::ResetToStartValues();
    GameData::build = 1;
    GameData::saveFilePath = SaveLocation::SaveFilePath();
    DataKS typical = Samples()[1].record;
    fs::create_directories(data.path() / "Data");
    WriteBytes(GameData::saveFilePath, MonoWrites(typical, 11, "game"));
    GameData::LoadGameData();
    EXPECT_EQ(GameData::level, 41);
    EXPECT_EQ(GameData::weapon, "nailgun_gold");
    EXPECT_EQ(GameData::weaponsUnlocked, (std::vector<int32_t>{0, 1, 2, 5})) << "the repeated weapon counts once";
    // Nothing but LoadGameData ran since Mono's file was put there, so a list without the repeated
    // 1 shows that loading wrote the file back.
    auto r = MonoReads(GameData::saveFilePath);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    DataKS writtenBack = typical;
    writtenBack.weaponsUnlocked = std::vector<int32_t>{0, 1, 2, 5};
    EXPECT_EQ(r.out, PeerValues(writtenBack));
}

// Each sample goes from Mono's file through the tool's JSON and back into a file that Mono reads.
TEST_F(MonoInterop, TheSaveToolDumpsMonoFilesAndWritesFilesMonoReads) {
    for (const Sample& s : Samples()) {
        fs::path mono = work_.path() / "mono.dat", json = work_.path() / "dump.json", ours = work_.path() / "tool.dat";
        WriteBytes(mono, MonoWrites(s.record, 2, "tool"));
        auto dump = RunProgram({SKEWER_SAVE_TOOL, "dump", mono.string()});
        ASSERT_EQ(dump.exitCode, 0) << s.name << ": " << dump.err;
        auto parsed = nlohmann::json::parse(dump.out);
        EXPECT_EQ(parsed["level"], s.record.level) << s.name;
        WriteBytes(json, dump.out);
        auto write = RunProgram({SKEWER_SAVE_TOOL, "write", json.string(), ours.string()});
        ASSERT_EQ(write.exitCode, 0) << s.name << ": " << write.err;
        auto back = MonoReads(ours);
        ASSERT_EQ(back.exitCode, 0) << s.name << ": " << back.err;
        // The whole record is compared, so the NaN's bits, the infinity and the difference between
        // null and empty have to survive the trip through JSON.
        EXPECT_EQ(back.out, PeerValues(s.record)) << s.name;
    }
}
