// The program as a player runs it: screenshots that end and are written whole, and window runs that
// say when there is no display instead of running on unseen.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/core/Files.h"

namespace fs = std::filesystem;

namespace {

// The program sits beside the test binaries.
fs::path Program() { return fs::read_symlink("/proc/self/exe").parent_path() / "skewer"; }

// What one run left behind. An exit code of -1 means the program did not exit by itself, for
// example because a signal ended it.
struct Outcome {
    int exitCode = -1;
    std::string err;
};

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(Program())) << Program() << " is built with the tests";
        std::string pattern = (fs::temp_directory_path() / "skewer-run-XXXXXX").string();
        // mkdtemp replaces the X's in place and creates the folder, so pattern holds the real path
        // afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // `prefix` runs in the shell before the program (environment, limits); `args` follow it.
    Outcome Skewer(const std::string& prefix, const std::string& args) const {
        fs::path err = dir / "stderr.txt";
        // exec replaces the shell with the program, so the status belongs to the program itself,
        // and limits or ignored signals set by the prefix carry over to it.
        std::string command = prefix + " exec '" + Program().string() + "' --data-dir '" + (dir / "data").string() +
                              "' " + args + " </dev/null >/dev/null 2>'" + err.string() + "'";
        int status = std::system(command.c_str());
        Outcome r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = platform::ReadFile(err).value_or("");
        return r;
    }
    // A PNG ends with its IEND chunk, whose type sits 8 bytes from the end, before a 4-byte
    // checksum. A file cut short lacks it even when its start is right.
    static bool CompletePng(const std::string& bytes) {
        return bytes.size() > 20 && bytes.compare(0, 4, "\x89PNG") == 0 &&
               bytes.compare(bytes.size() - 8, 4, "IEND") == 0;
    }

    fs::path dir;
};

}  // namespace

TEST_F(ProgramRun, AScreenshotAloneRendersOneFrameAndEnds) {
    // The "shots" folder does not exist yet, so the run has to create it.
    fs::path png = dir / "shots" / "shot.png";
    Outcome r = Skewer("", "--scene Init --screenshot '" + png.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(CompletePng(platform::ReadFile(png).value_or("")));
}

TEST_F(ProgramRun, AScreenshotThatCannotBeWrittenWholeFailsAndKeepsTheOldFile) {
    fs::path png = dir / "shot.png";
    { std::ofstream(png) << "yesterday's shot"; }
    // A file size limit fails writes the way a full disk does.
    Outcome r = Skewer("trap '' XFSZ; ulimit -f 8;", "--scene Init --screenshot '" + png.string() + "'");
    // Ignoring XFSZ matters here: otherwise the signal would kill the program at the size limit,
    // and the exit code would be -1 instead of a reported write error.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("--screenshot " + png.string()), std::string::npos) << r.err;
    EXPECT_EQ(platform::ReadFile(png), "yesterday's shot");
}

TEST_F(ProgramRun, AScreenshotIsNeverWrittenOverWhatIsNotAFile) {
    fs::create_directory(dir / "folder.png");
    // The link leads to a device, and the expected message names the device, so the target is
    // judged and not the link.
    fs::create_symlink("/dev/null", dir / "device.png");
    struct Case {
        fs::path out;
        std::string reason;
    };
    const Case cases[] = {{dir / "folder.png", "is not a file (it is a folder)"},
                          {dir / "device.png", "is not a file (it is a character device)"}};
    for (const Case& c : cases) {
        Outcome r = Skewer("", "--scene Init --screenshot '" + c.out.string() + "'");
        // A refused destination exits with 2, while a write that fails midway exits with 1.
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
}

TEST_F(ProgramRun, AWindowRunWithoutADisplaySaysSoAndEnds) {
    struct Case {
        const char* what;
        std::string environment;
        std::string message;
    };
    // The first case removes each variable that could name a display or driver. The second names
    // an X display that nothing is expected to serve, so opening the window is tried and fails.
    const Case cases[] = {
        {"no display at all", "unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER;",
         "there is no display to open a window on"},
        {"a display that is not there", "unset WAYLAND_DISPLAY SDL_VIDEODRIVER; export DISPLAY=:917;",
         "no window could be opened on the display"},
    };
    for (const Case& c : cases) {
        Outcome r = Skewer(c.environment, "--scene Init");
        EXPECT_EQ(r.exitCode, 1) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find("--headless"), std::string::npos) << c.what << ": the way out is named";
    }
}
