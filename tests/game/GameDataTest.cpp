/*
 * Tests how GameData starts, saves and loads a game, using real files in a temporary folder. The
 * fixture points the data paths there; Boot asks SaveLocation for the platform's file and loads
 * it, and the load starts a new game when there is nothing usable to read. Tests put a record or
 * raw bytes in place, boot, and then compare the static fields, the log and the file itself.
 * GameData, Application, the log and the publisher channel keep their state between tests, so
 * SetUp resets them, and loops over cases reset what the next round depends on.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <limits>

#include "SaveTestSupport.h"
#include "game/DataKS.h"
#include "game/GameData.h"
#include "game/SaveFile.h"
#include "game/SaveLocation.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/PublisherCore.h"
#include "services/DNZQManager.h"

using platform::Application;
using platform::RuntimePlatform;
using savetest::Logged;
namespace fs = std::filesystem;

namespace {

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetEcho(false);
        // The tests ask whether a message was logged, so lines left by an earlier test would count
        // as their own.
        platform::Log::ClearHistory();
        savetest::LoadBuildSettings();
        GameData::ResetToStartValues();
        Application::SetPlatform(RuntimePlatform::LinuxPlayer);
        Application::SetPersistentDataPath(persistent());
        Application::SetDataPath(appData());
        // A channel left over from another test could make a new game start with 99999 coins.
        platform::PublisherCore::ClearChannelOverride();
        platform::PublisherCore::Reload();
    }
    void TearDown() override {
        Application::SetPlatform(RuntimePlatform::LinuxPlayer);
        platform::PublisherCore::ClearChannelOverride();
    }

    // Only a path: the fixture does not create the folder. A test that places a file itself has to
    // make the folder first, while the others leave that to the game.
    fs::path persistent() const { return dir_.path() / "persistent"; }
    fs::path appData() const { return dir_.path() / "app"; }
    fs::path deviceSave() const { return persistent() / "Data" / "savedata.dat"; }

    // A device boot: the path rule, then the load.
    void Boot() {
        GameData::build = 1;
        // The path has to be set before loading. With an empty one LoadGameData logs the missing
        // path and starts a new game that is not written anywhere.
        GameData::saveFilePath = SaveLocation::SaveFilePath();
        GameData::LoadGameData();
    }

    // Reads the file without going through GameData, so it shows what was really stored, nulls
    // included. A file that cannot be read fails the test and gives an empty record, so the caller
    // can carry on with its other checks.
    static DataKS FileRecord(const fs::path& file) {
        std::string error;
        auto r = DataKS::Deserialize(savetest::ReadBytes(file), SaveFile::LibraryName(), &error);
        EXPECT_TRUE(r) << error;
        return r.value_or(DataKS{});
    }

    // Zero coins hold only where no test channel is active; with a bridge and such a channel a new
    // game starts with 99999.
    static void ExpectNewGame(const std::string& what) {
        EXPECT_EQ(GameData::level, 0) << what;
        EXPECT_EQ(GameData::coins, 0) << what;
        EXPECT_EQ(GameData::weapon, "default") << what;
        EXPECT_EQ(GameData::weaponsUnlocked, std::vector<int32_t>{0}) << what;
        EXPECT_EQ(GameData::earningsTime, -1) << what;
        EXPECT_EQ(GameData::screenShake, 10) << what;
        EXPECT_EQ(GameData::screenshotResolution, 2) << what;
    }

    // The numbers all differ, so two members swapped on the way to the file or back would show.
    // Weapon 4 is listed twice on purpose, since loading has to drop the second one.
    static void SetEveryField() {
        GameData::gifNumber = 11;
        GameData::screenshotNumber = 12;
        GameData::screenshotResolution = 13;
        GameData::screenShake = 14;
        GameData::musicVolume = 15;
        GameData::sfxVolume = 16;
        GameData::playTime = 1234.5f;
        GameData::level = 17;
        GameData::coins = 18;
        GameData::weapon = "rivet_gun";
        GameData::weaponProgression = 0.75f;
        GameData::unlockWeapon = 19;
        GameData::upgradePower = 20;
        GameData::upgradeFireRate = 21;
        GameData::upgradeOffline = 22;
        GameData::earningsTime = 23;
        GameData::weaponsUnlocked = {0, 4, 4, 2};
    }

    savetest::TempDir dir_;
};

}  // namespace

TEST_F(GameDataTest, AFirstStartOnADeviceMakesTheFolderAndWritesANewGame) {
    for (auto p : {RuntimePlatform::LinuxPlayer, RuntimePlatform::Android, RuntimePlatform::IPhonePlayer}) {
        // Without the folder each platform goes through a true first start, instead of finding the
        // file saved in the round before.
        fs::remove_all(persistent());
        GameData::ResetToStartValues();
        Application::SetPlatform(p);
        Boot();
        const std::string what = platform::ToString(p);
        EXPECT_EQ(GameData::saveFilePath, deviceSave().string()) << what;
        ASSERT_TRUE(fs::is_regular_file(deviceSave())) << what;
        ExpectNewGame(what);
        // The test has not called SaveGameData, so a readable file here means that loading wrote
        // the new game by itself.
        DataKS saved = FileRecord(deviceSave());
        EXPECT_EQ(saved.build, 1) << what;
        EXPECT_EQ(saved.weapon, "default") << what;
        EXPECT_EQ(saved.weaponsUnlocked, std::vector<int32_t>{0}) << what;
        EXPECT_EQ(savetest::ErrorLines(), "") << what;
    }
}

TEST_F(GameDataTest, EveryMemberSurvivesASaveAndALoad) {
    Boot();
    SetEveryField();
    GameData::SaveGameData();
    // The reset wipes the fields in memory, so the values found after the second boot can only
    // come from the file.
    GameData::ResetToStartValues();
    Boot();
    EXPECT_EQ(GameData::gifNumber, 11);
    EXPECT_EQ(GameData::screenshotNumber, 12);
    EXPECT_EQ(GameData::screenshotResolution, 13);
    EXPECT_EQ(GameData::screenShake, 14);
    EXPECT_EQ(GameData::musicVolume, 15);
    EXPECT_EQ(GameData::sfxVolume, 16);
    EXPECT_EQ(GameData::playTime, 1234.5f);
    EXPECT_EQ(GameData::level, 17);
    EXPECT_EQ(GameData::coins, 18);
    EXPECT_EQ(GameData::weapon, "rivet_gun");
    EXPECT_EQ(GameData::weaponProgression, 0.75f);
    EXPECT_EQ(GameData::unlockWeapon, 19);
    EXPECT_EQ(GameData::upgradePower, 20);
    EXPECT_EQ(GameData::upgradeFireRate, 21);
    EXPECT_EQ(GameData::upgradeOffline, 22);
    EXPECT_EQ(GameData::earningsTime, 23);
    EXPECT_EQ(GameData::weaponsUnlocked, (std::vector<int32_t>{0, 4, 2})) << "each weapon once, in unlocking order";
    EXPECT_EQ(savetest::ErrorLines(), "");
}

TEST_F(GameDataTest, ValuesOutsideTheirRangesLoadHeldToThem) {
    // The level is held to two below the 32-bit maximum and the upgrades to one below, so
    // 2147483647 loads as 2147483645 and 2147483646, while coins may reach the maximum itself.
    // Negative numbers load as 0. Progression accepts 0.5, but 1.0, -0.5 and NaN all load as 0, so
    // 1.0 already lies outside its range.
    const int32_t top = std::numeric_limits<int32_t>::max(), bottom = std::numeric_limits<int32_t>::min();
    struct Case {
        // The first row of numbers goes into the file, and those named want are expected in
        // GameData after the load.
        const char* name;
        int32_t level, coins, power, fireRate, offline;
        float progression;
        int32_t wantLevel, wantCoins, wantPower, wantFireRate, wantOffline;
        float wantProgression;
    } cases[] = {
        {"in range", 17, 18, 3, 4, 5, 0.5f, 17, 18, 3, 4, 5, 0.5f},
        {"at the top", top, top, top, top, top, 1.0f, top - 2, top, top - 1, top - 1, top - 1, 0},
        {"at the bottom", bottom, bottom, bottom, -200, -1, -0.5f, 0, 0, 0, 0, 0, 0},
        {"not a number", 0, 0, 0, 0, 0, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameData::ResetToStartValues();
        DataKS record;
        record.level = c.level;
        record.coins = c.coins;
        record.upgradePower = c.power;
        record.upgradeFireRate = c.fireRate;
        record.upgradeOffline = c.offline;
        record.weaponProgression = c.progression;
        record.weapon = "default";
        // The first appearance of each weapon counts, so 0, 1, 1, 0, 2, 1 loads as 0, 1, 2.
        record.weaponsUnlocked = std::vector<int32_t>{0, 1, 1, 0, 2, 1};
        fs::create_directories(deviceSave().parent_path());
        // The record is written directly, not through GameData, so that the out-of-range values
        // reach the file exactly as given.
        ASSERT_EQ(SaveFile::Write(deviceSave(), record, SaveFile::LibraryName()), "");
        Boot();
        EXPECT_EQ(GameData::level, c.wantLevel);
        EXPECT_EQ(GameData::coins, c.wantCoins);
        EXPECT_EQ(GameData::upgradePower, c.wantPower);
        EXPECT_EQ(GameData::upgradeFireRate, c.wantFireRate);
        EXPECT_EQ(GameData::upgradeOffline, c.wantOffline);
        EXPECT_EQ(GameData::weaponProgression, c.wantProgression);
        EXPECT_EQ(GameData::weaponsUnlocked, (std::vector<int32_t>{0, 1, 2})) << "a repeated weapon counts once";
    }
}

TEST_F(GameDataTest, AnotherBuildsFileLoadsUnchangedAndIsWrittenBackWithOurBuild) {
    DataKS old;
    old.build = 7;
    old.level = 3;
    old.weapon = "default";
    old.weaponsUnlocked = std::vector<int32_t>{0, 1};
    fs::create_directories(deviceSave().parent_path());
    ASSERT_EQ(SaveFile::Write(deviceSave(), old, SaveFile::LibraryName()), "");
    Boot();
    EXPECT_EQ(GameData::build, 1) << "the file's build is never taken";
    EXPECT_EQ(GameData::level, 3);
    // The file held build 7 and no save was requested, so the load itself has written it back, now
    // with build 1 and with the level kept.
    EXPECT_EQ(FileRecord(deviceSave()).build, 1);
    EXPECT_EQ(FileRecord(deviceSave()).level, 3);
}

TEST_F(GameDataTest, NullsInTheFileLoadAsTheFirstWeaponAndNoWeaponKey) {
    DataKS record;
    // Only the level is set; text and list stay null. Loading treats the two differently: a null
    // list becomes weapon 0, but a null weapon stays without a value and does not turn into
    // "default".
    record.level = 4;
    fs::create_directories(deviceSave().parent_path());
    ASSERT_EQ(SaveFile::Write(deviceSave(), record, SaveFile::LibraryName()), "");
    Boot();
    EXPECT_EQ(GameData::level, 4);
    EXPECT_EQ(GameData::weaponsUnlocked, std::vector<int32_t>{0});
    EXPECT_FALSE(GameData::weapon.has_value());
}

TEST_F(GameDataTest, TheTestChannelsStartRichAndNeverSaveTheUnlockedWeapons) {
    struct Case {
        const char* channel;
        bool bridge;
        int32_t newGameCoins;
        bool listSaved;
    };
    // Channel names are compared exactly, so "Sucai" with a capital is no test channel. Where the
    // list is not saved, the file holds null in its place, not an empty list.
    const Case cases[] = {
        {"sucai", true, 99999, false},
        {"common", true, 99999, false},
        {"oppo", true, 0, true},
        {"Sucai", true, 0, true},
        {"vivo", true, 0, true},
        // Without a bridge nothing says this is a test build: the player's weapons are kept.
        {"sucai", false, 0, true},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.channel) + (c.bridge ? " with a bridge" : " without a bridge");
        // Each case has an engine of its own, so a bridge added in one round is gone in the next;
        // the last case depends on there being none.
        platform::Engine engine;
        if (c.bridge) platform::GameObject::Create("DNZQManager")->AddComponent<DNZQManager>();
        platform::PublisherCore::SetChannelOverride(c.channel);
        // Boot is not used here, so the path is set by hand, and the new game, the save and the
        // load can be checked one after the other.
        GameData::saveFilePath = SaveLocation::SaveFilePath();
        GameData::NewGameData();
        EXPECT_EQ(GameData::coins, c.newGameCoins) << what;
        GameData::weaponsUnlocked = {0, 2, 5};
        GameData::SaveGameData();
        auto saved = FileRecord(deviceSave()).weaponsUnlocked;
        if (c.listSaved) EXPECT_EQ(saved, (std::vector<int32_t>{0, 2, 5})) << what;
        else EXPECT_FALSE(saved.has_value()) << what;
        GameData::LoadGameData();
        // A list that was not saved comes back from null as weapon 0 alone: 0, 2, 5 in memory
        // before the load, only 0 after it.
        const std::vector<int32_t> expected = c.listSaved ? std::vector<int32_t>{0, 2, 5} : std::vector<int32_t>{0};
        EXPECT_EQ(GameData::weaponsUnlocked, expected) << what;
    }
}

TEST_F(GameDataTest, UpgradeKeysAreExactAndAddingDoesNotSave) {
    GameData::upgradePower = 1;
    GameData::upgradeFireRate = 2;
    GameData::upgradeOffline = 3;
    // Case and spaces matter, and a key that is not known reads as 0.
    const std::pair<const char*, int32_t> reads[] = {{"Power", 1}, {"FireRate", 2},  {"Offline", 3},
                                                     {"power", 0}, {"Fire Rate", 0}, {"", 0}};
    for (const auto& [key, value] : reads) EXPECT_EQ(GameData::GetUpgradeKey(key), value) << key;

    // A valid path is needed here: without one a save would have nowhere to go, and the missing
    // file below would prove nothing.
    GameData::saveFilePath = SaveLocation::SaveFilePath();
    // Offline goes from 3 to 5 and FireRate from 2 to 0, since a negative amount subtracts. The
    // lower-case "power" matches no key, so Power stays at 1.
    GameData::AddUpgradeKey("Offline", 2);
    GameData::AddUpgradeKey("power", 5);
    GameData::AddUpgradeKey("FireRate", -2);
    EXPECT_EQ(GameData::upgradeOffline, 5);
    EXPECT_EQ(GameData::upgradePower, 1);
    EXPECT_EQ(GameData::upgradeFireRate, 0);
    EXPECT_FALSE(fs::exists(deviceSave())) << "adding never saves";
    GameData::upgradePower = 0x7fffffff;
    GameData::AddUpgradeKey("Power", 1);
    // Adding 1 to 2147483647 gives -2147483648. It is spelled as a subtraction because the literal
    // 2147483648 does not fit an int.
    EXPECT_EQ(GameData::upgradePower, -0x7fffffff - 1) << "wraps like a 32-bit integer";
}

TEST(GameDataText, TimesAndGroupedNumbersFormatLikeTheGame) {
    // 75.5 seconds are 1 minute, 15 seconds and 500 milliseconds. Minutes are not split into
    // hours, so 6000.25 gives 100 of them. For a negative time each part carries its own minus
    // sign. For 1e30 the minutes stop at the largest 32-bit number, and the milliseconds show 647,
    // the last three digits of that same number.
    const std::pair<float, const char*> times[] = {{75.5f, "01 : 15.500"},     {0.0f, "00 : 00.000"},
                                                   {3599.999f, "59 : 59.999"}, {6000.25f, "100 : 00.250"},
                                                   {-75.5f, "-01 : -15.-500"}, {1e30f, "2147483647 : 00.647"}};
    for (const auto& [t, text] : times) EXPECT_EQ(GameData::ReturnTime(t), text) << t;
    // Numbers are padded to two digits with the sign left out of the count, so -5 becomes -05. The
    // last entry is the lowest 32-bit integer, whose positive counterpart does not fit the type,
    // so grouping cannot simply negate it first.
    const std::pair<int32_t, const char*> numbers[] = {{5, "05"},
                                                       {0, "00"},
                                                       {999, "999"},
                                                       {1000, "1,000"},
                                                       {1200000, "1,200,000"},
                                                       {-5, "-05"},
                                                       {-1234567, "-1,234,567"},
                                                       {-2147483647 - 1, "-2,147,483,648"}};
    for (const auto& [n, text] : numbers) EXPECT_EQ(GameData::ReturnIntWithCommasStringFormat(n), text) << n;
}

TEST_F(GameDataTest, EachPlatformSavesWhereItsRulesSay) {
    struct Case {
        RuntimePlatform platform;
        fs::path file;  // empty: no save location
        bool foldersMade;
    };
    const fs::path editorSave = appData() / "User" / "Data" / "savedata.dat";
    // The editors and OSXPlayer save below the application's data folder, the other platforms
    // below the persistent one. WindowsPlayer alone has no location, yet it still begins a new
    // game in memory.
    const Case cases[] = {
        {RuntimePlatform::LinuxEditor, editorSave, true},   {RuntimePlatform::WindowsEditor, editorSave, true},
        {RuntimePlatform::OSXEditor, editorSave, true},     {RuntimePlatform::OSXPlayer, editorSave, true},
        {RuntimePlatform::Android, deviceSave(), true},     {RuntimePlatform::IPhonePlayer, deviceSave(), true},
        {RuntimePlatform::LinuxPlayer, deviceSave(), true}, {RuntimePlatform::WindowsPlayer, {}, false},
        {RuntimePlatform::WebGLPlayer, deviceSave(), true},
    };
    for (const Case& c : cases) {
        const std::string what = platform::ToString(c.platform);
        // Both folders are cleared, so a file found afterwards was made by the platform of this
        // round.
        fs::remove_all(persistent());
        fs::remove_all(appData());
        platform::Log::ClearHistory();
        GameData::ResetToStartValues();
        Application::SetPlatform(c.platform);
        Boot();
        EXPECT_EQ(GameData::saveFilePath, c.file.string()) << what;
        // An empty path never exists, so the same line also covers the platform without a save
        // location.
        EXPECT_EQ(fs::exists(c.file), c.foldersMade) << what;
        EXPECT_EQ(Logged("Platform not found"), !c.foldersMade) << what;
        EXPECT_EQ(Logged("Platform save file path not found"), c.file.empty()) << what;
        ExpectNewGame(what);
    }
}

TEST_F(GameDataTest, AnUnreadableFileIsKeptAsideAndANewGameStarts) {
    // The cut cases below use offsets into these exact bytes, so another record or library name
    // would move them. For example, the header takes 17 bytes and the library record 6 more before
    // its name; of the first 40 bytes that leaves 17 for a name of 70, just as the expected error
    // says.
    const std::string good = [] {
        DataKS r;
        r.level = 9;
        r.coins = 500;
        r.weapon = "default";
        r.weaponsUnlocked = std::vector<int32_t>{0, 1, 2};
        return r.Serialize(SaveFile::LibraryName());
    }();
    // Only the first match is replaced, and the text must occur, since std::string::replace throws
    // when find has returned npos. The replacements used below are as long as what they replace,
    // so the bytes after them stay in place.
    auto patched = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // The Int32 array record of the list: id 5, then its length.
    const std::string arrayHead = std::string("\x0f\x05\x00\x00\x00\x03\x00\x00\x00", 9);
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    // The cases move from damage in the stream to a sound stream with the wrong content. A Single
    // and an Int32 both take four bytes, so the wrongly declared float still parses and only the
    // check of the member's type refuses it. The garbage text is split in two because E is a
    // hexadecimal digit and would be read as part of the \x7f escape. The last case is one byte
    // above the size limit.
    const std::vector<Case> cases = {
        {"an empty file", "", "the stream ends inside the header"},
        {"cut inside the header", good.substr(0, 9), "the stream ends inside the header"},
        {"cut inside the library", good.substr(0, 40), "a library name announces 70 bytes but only 17 remain"},
        {"cut inside the member names", good.substr(0, 200), "member name 7 of class DataKS announces 8 bytes"},
        {"cut inside the list", good.substr(0, good.size() - 150), "the class name of object 4 announces 126 bytes"},
        {"cut before the end record", good.substr(0, good.size() - 1), "ends without a MessageEnd"},
        {"another root class", patched("DataKS", "DataKT"), "the root object is of class DataKT, not DataKS"},
        {"garbage",
         "\x7f"
         "ELF not a save at all",
         "not an MS-NRBF stream"},
        {"an array length far beyond the file",
         patched(arrayHead, std::string("\x0f\x05\x00\x00\x00\xff\xff\xff\x7f", 9)),
         "announces 2147483647 Int32 values"},
        {"a float member declared as an Int32",
         patched(std::string("\x08\x08\x08\x08\x08\x08\x08\x0b\x08\x08\x0b", 11),
                 std::string("\x08\x08\x08\x08\x08\x08\x08\x08\x08\x08\x0b", 11)),
         "member playTime holds an Int32, expected a Single"},
        {"too large to be a save", std::string(SaveFile::kMaxBytes + 1, '\0'), "too large for a save file"},
    };
    for (const Case& c : cases) {
        // This also removes the file kept aside in the round before, so exactly one is expected
        // further down.
        fs::remove_all(persistent());
        fs::create_directories(deviceSave().parent_path());
        savetest::WriteBytes(deviceSave(), c.bytes);
        platform::Log::ClearHistory();
        GameData::ResetToStartValues();
        Boot();
        EXPECT_TRUE(Logged(c.error)) << c.name << ":\n" << savetest::ErrorLines();
        EXPECT_TRUE(Logged("; kept aside as ")) << c.name;
        EXPECT_TRUE(Logged(deviceSave().string())) << c.name << ": the error names the file";
        ExpectNewGame(c.name);
        // Only the start of the name is fixed, so the kept file is looked up by its prefix.
        auto aside = savetest::FilesStartingWith(deviceSave().parent_path(), "savedata.dat.unreadable-");
        ASSERT_EQ(aside.size(), 1u) << c.name;
        EXPECT_EQ(savetest::ReadBytes(aside[0]), c.bytes) << c.name << ": the bad file is kept as it was";
        EXPECT_EQ(FileRecord(deviceSave()).weapon, "default") << c.name << ": a new game was saved in its place";
    }
}

TEST_F(GameDataTest, SomethingThatIsNotAFileIsKeptAsideToo) {
    // This makes savedata.dat itself a folder with something in it, which cannot be read as a file
    // but can still be moved out of the way.
    fs::create_directories(deviceSave() / "inside");
    Boot();
    EXPECT_TRUE(Logged("; kept aside as ")) << savetest::ErrorLines();
    auto aside = savetest::FilesStartingWith(deviceSave().parent_path(), "savedata.dat.unreadable-");
    ASSERT_EQ(aside.size(), 1u);
    // The folder is moved whole, with its contents, and that frees the name for the new game's
    // file.
    EXPECT_TRUE(fs::is_directory(aside[0] / "inside"));
    EXPECT_TRUE(fs::is_regular_file(deviceSave()));
}

TEST_F(GameDataTest, KeptFilesNeverOverwriteEachOther) {
    fs::create_directories(deviceSave().parent_path());
    // The same time is used for all three calls, so the names would clash. The first file keeps
    // the plain name and the next two get -2 and -3 appended.
    const std::time_t now = 1766470000;
    std::vector<fs::path> kept;
    for (const char* bytes : {"first", "second", "third"}) {
        savetest::WriteBytes(deviceSave(), bytes);
        std::string error;
        auto aside = SaveFile::KeepAside(deviceSave(), now, &error);
        ASSERT_TRUE(aside) << error;
        kept.push_back(*aside);
    }
    EXPECT_EQ(savetest::ReadBytes(kept[0]), "first");
    EXPECT_EQ(savetest::ReadBytes(kept[1]), "second");
    EXPECT_EQ(savetest::ReadBytes(kept[2]), "third");
    EXPECT_EQ(kept[1].string(), kept[0].string() + "-2");
    EXPECT_EQ(kept[2].string(), kept[0].string() + "-3");
    // KeepAside moves the file and does not copy it, so the save's own name is free again.
    EXPECT_FALSE(fs::exists(deviceSave()));
}

TEST_F(GameDataTest, AFailedWriteIsLoggedAndThePreviousSaveStays) {
    Boot();
    GameData::level = 5;
    GameData::SaveGameData();
    // The bytes of the save at level 5 are kept to compare with after the failed attempt to save
    // level 6.
    const std::string before = savetest::ReadBytes(deviceSave());
    GameData::level = 6;
    // No file may grow past 64 bytes now: the write fails, as on a full disk.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered. A process may raise that again up to the hard limit, but
    // without privileges it could not undo a lowered hard one.
    small.rlim_cur = 64;
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that the game can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    GameData::SaveGameData();
    // The limit is lifted before any check runs, because it applies to every file the process
    // writes, including a test report or redirected output.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(Logged("Save file not written, the previous one stays: cannot write")) << savetest::ErrorLines();
    EXPECT_EQ(savetest::ReadBytes(deviceSave()), before);
    EXPECT_EQ(FileRecord(deviceSave()).level, 5);
    EXPECT_TRUE(savetest::FilesStartingWith(deviceSave().parent_path(), "savedata.dat.tmp").empty())
        << "no temporary file is left behind";
    EXPECT_EQ(GameData::level, 6) << "the game goes on with what it has";
}

TEST_F(GameDataTest, WithoutAPathNothingIsWrittenAndTheGameGoesOn) {
    GameData::saveFilePath = "";
    // Called directly because Boot would first replace the empty path with the platform's own.
    GameData::LoadGameData();
    ExpectNewGame("no path");
    EXPECT_TRUE(Logged("Platform save file path not found"));
    EXPECT_FALSE(fs::exists(deviceSave()));
}
