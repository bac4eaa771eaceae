// One game per data folder: a second run is told which process holds it; a lock left by a run
// that ended without a word is taken over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "app/DataDirLock.h"
#include "platform/core/Files.h"

namespace fs = std::filesystem;

namespace {

// The process id keeps test runs at the same time apart; removing the folder first clears what an
// earlier process with that id left.
fs::path FreshDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("skewer-lock-test-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string LockFileText(const fs::path& dir) {
    return platform::ReadFile(dir / app::DataDirLock::kFileName).value_or("<none>");
}

}  // namespace

// Both locks are taken in this one process, so the lock must also conflict with itself here; one
// that only shuts out other processes would fail the test.
TEST(DataDirLock, ASecondRunOnTheFolderIsToldWhoHoldsItUntilTheFirstEnds) {
    const fs::path dir = FreshDir("second");
    const std::string me = std::to_string(::getpid());
    std::string warning;
    // Optional, so that reset() can end the first lock halfway through the test.
    auto first = std::make_optional<app::DataDirLock>();
    ASSERT_EQ(first->Acquire(dir, warning), "");
    EXPECT_EQ(warning, "");
    EXPECT_EQ(LockFileText(dir), me + "\n");

    app::DataDirLock second;
    const std::string held = second.Acquire(dir, warning);
    EXPECT_NE(held.find("the data folder " + dir.string() + " is in use by process " + me), std::string::npos) << held;
    EXPECT_NE(held.find("--data-dir"), std::string::npos) << "says what to do instead";

    first.reset();
    app::DataDirLock third;
    EXPECT_EQ(third.Acquire(dir, warning), "") << "the folder is free once its game has ended";
    fs::remove_all(dir);
}

// The file exists but nobody holds it: its text alone must not block Acquire, which replaces it
// with this process's id.
TEST(DataDirLock, ALockFileLeftBehindIsTakenOver) {
    const fs::path dir = FreshDir("stale");
    std::ofstream(dir / app::DataDirLock::kFileName) << "999999\n";
    app::DataDirLock lock;
    std::string warning;
    EXPECT_EQ(lock.Acquire(dir, warning), "");
    EXPECT_EQ(LockFileText(dir), std::to_string(::getpid()) + "\n");
    fs::remove_all(dir);
}

TEST(DataDirLock, AFolderThatCannotHoldALockFileRunsUnlockedAndSaysSo) {
    app::DataDirLock lock;
    std::string warning;
    // /proc takes no new files, even from root. The empty result means the game may run; the
    // reason goes into `warning` instead.
    EXPECT_EQ(lock.Acquire("/proc", warning), "");
    EXPECT_NE(warning.find("cannot be locked"), std::string::npos) << warning;
}
