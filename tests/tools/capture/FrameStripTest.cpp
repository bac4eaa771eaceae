/*
 * Runs the game as a child process with capture options and checks what it leaves behind: a folder
 * of PNG frames after a valid headless run, or exit code 2 and a message after options that cannot
 * work. The tests work in temporary folders, which also hold the child's data folder.
 */
#include <gtest/gtest.h>

#include "SaveTestSupport.h"
#include "platform/core/BuildPaths.h"

namespace fs = std::filesystem;
using savetest::ReadBytes;
using savetest::RunProgram;

namespace {

const std::string kScene = std::string(platform::CheckoutFixturesDir()) + "/core/basic.json";

uint32_t BigEndian(const std::string& b, size_t at) {
    // The bytes pass through uint8_t first, since a negative char would spread its sign over the
    // higher bits. 00 00 02 1C gives 540.
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
}

}  // namespace

TEST(FrameStrip, AHeadlessRunWritesEveryNthFrameAsAWholePngOfTheScreen) {
    savetest::TempDir dir;
    const fs::path strip = dir.path() / "strip";
    auto run = RunProgram({SKEWER_GAME, "--headless", "--scene", kScene, "--frames", "7", "--capture", strip.string(),
                           "--every", "3", "--data-dir", (dir.path() / "data").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(strip)) names.push_back(e.path().filename().string());
    // A directory iterator promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    // Seven frames with every third one kept gives 3 and 6. Comparing the whole list also rules
    // out any other file in the folder.
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000003.png", "frame-000006.png"}));
    for (const auto& name : names) {
        const std::string png = ReadBytes(strip / name);
        // The signature takes 8 bytes and the IHDR chunk 25, so past 33 the fixed offsets below
        // are in range. Width is at 16, after the signature, chunk length and chunk type, and
        // height follows at 20.
        ASSERT_GT(png.size(), 33u);
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));
        EXPECT_EQ(BigEndian(png, 16), 540u);
        EXPECT_EQ(BigEndian(png, 20), 960u);
        // The last chunk ends with its type and a four-byte checksum, so a file cut short fails
        // here.
        EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
    }
}

TEST(FrameStrip, OptionsThatCannotWorkAreRefusedWithCodeTwo) {
    savetest::TempDir dir;
    const fs::path file = dir.path() / "taken";
    // An existing plain file, used below as a capture path that cannot become a folder.
    savetest::WriteBytes(file, "x");
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--headless", "--frames", "2", "--every", "5"}, "--every 5"},
        {{"--scene", kScene, "--capture", (dir.path() / "w").string()}, "runs without a window"},
        {{"--headless", "--frames", "2", "--capture", file.string()}, "not a folder"},
        {{"--headless", "--frames", "2", "--capture", (dir.path() / "s").string(), "--every", "0"}, "--every"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {SKEWER_GAME};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        argv.insert(argv.end(), {"--data-dir", (dir.path() / "data").string()});
        auto run = RunProgram(argv);
        EXPECT_EQ(run.exitCode, 2) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}
