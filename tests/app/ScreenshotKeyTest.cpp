// F12 in the window: the picture is numbered by the save, scaled by it, and the number is saved.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "GameHarness.h"
#include "app/FrameCapture.h"
#include "app/Runner.h"
#include "game/GameData.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Sprite.h"

namespace fs = std::filesystem;

namespace {

// A small game with F12 capture installed and its save file inside the run's own data folder, so
// the tests can save and load without touching another save.
struct ScreenshotRun : gametest::GameHarness {
    ScreenshotRun() : gametest::GameHarness(Options()) {
        GameData::NewGameData();
        GameData::saveFilePath = (dataDir() / "savedata.dat").string();
        app::InstallFrameCapture(engine(), app::RunOptions{}, true);
        EXPECT_TRUE(LoadScene(Fixture("core/basic.json").string()));
        Step(2);
    }
    // Static because it is called to build the base class, before this object exists.
    static platform::testing::HarnessOptions Options() {
        platform::testing::HarnessOptions o;
        o.gl = true;
        o.width = 200;
        o.height = 360;
        return o;
    }
    // Pads to at least four digits: 7 gives skewer-0007.png, while a longer number is written in
    // full.
    fs::path Shot(int number) const { return dataDir() / "screenshots" / fmt::format("skewer-{:04}.png", number); }
};

// A picture that cannot be read gives 0 x 0, which matches none of the expected sizes.
glm::ivec2 SizeOf(const fs::path& png) {
    std::string error;
    auto picture = platform::Sprite::FromPng(png, error);
    return picture ? glm::ivec2(picture->width(), picture->height()) : glm::ivec2(0);
}

}  // namespace

TEST(ScreenshotKey, F12WritesThePictureUnderTheSavedNumberAtTheSavedSizeAndSavesTheNextNumber) {
    struct Case {
        int32_t resolution;
        glm::ivec2 size;
    };
    // In quarters of the 200 x 360 screen; what is out of 1..4 takes half.
    const Case cases[] = {{1, {50, 90}},   {2, {100, 180}},  {3, {150, 270}}, {4, {200, 360}},
                          {0, {100, 180}}, {-3, {100, 180}}, {9, {100, 180}}};
    // For resolution 3 the sides are 200 * 3 / 4 = 150 and 360 * 3 / 4 = 270; for 9, out of range,
    // they are halved to 100 and 180.
    for (const Case& c : cases) {
        SCOPED_TRACE("screenshotResolution " + std::to_string(c.resolution));
        ScreenshotRun run;
        if (!platform::RenderingWithGl()) GTEST_SKIP() << "no offscreen GL here";
        GameData::screenshotNumber = 7;
        GameData::screenshotResolution = c.resolution;
        run.PressKey(platform::Key::F12);
        ASSERT_TRUE(fs::exists(run.Shot(7)));
        EXPECT_EQ(SizeOf(run.Shot(7)), c.size);
        EXPECT_EQ(GameData::screenshotNumber, 8);
        // Overwritten in memory, so the 8 expected below can only come from the save file.
        GameData::screenshotNumber = 0;
        GameData::LoadGameData();
        EXPECT_EQ(GameData::screenshotNumber, 8) << "the next number is saved";
        EXPECT_EQ(GameData::screenshotResolution, c.resolution) << "the setting itself is left as it was";
    }
}

// Two presses with five frames between them: 41 and 42 are used, 43 is next. The count of files
// shows that the frames between wrote nothing.
TEST(ScreenshotKey, EachPressTakesTheNextNumberAndNoOtherFrameWritesOne) {
    ScreenshotRun run;
    if (!platform::RenderingWithGl()) GTEST_SKIP() << "no offscreen GL here";
    GameData::screenshotNumber = 41;
    run.PressKey(platform::Key::F12);
    run.Step(5);
    run.PressKey(platform::Key::F12);
    EXPECT_TRUE(fs::exists(run.Shot(41)));
    EXPECT_TRUE(fs::exists(run.Shot(42)));
    EXPECT_EQ(GameData::screenshotNumber, 43);
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(run.dataDir() / "screenshots")) ++files;
    EXPECT_EQ(files, 2u);
}

TEST(ScreenshotKey, APictureThatCannotBeWrittenKeepsTheNumber) {
    ScreenshotRun run;
    if (!platform::RenderingWithGl()) GTEST_SKIP() << "no offscreen GL here";
    GameData::screenshotNumber = 3;
    // A folder where the picture would go: nothing can be written under that name.
    fs::create_directories(run.Shot(3));
    // Called directly instead of through F12, to see the result as well; the number may only move
    // on after a picture is written.
    EXPECT_FALSE(app::SaveNumberedScreenshot());
    EXPECT_EQ(GameData::screenshotNumber, 3);
}

// Adding one to INT32_MAX would overflow a signed integer, which is undefined in C++. The picture
// still gets the last number, and the next one is 0.
TEST(ScreenshotKey, TheLastNumberWrapsToZeroInsteadOfOverflowing) {
    ScreenshotRun run;
    if (!platform::RenderingWithGl()) GTEST_SKIP() << "no offscreen GL here";
    GameData::screenshotNumber = INT32_MAX;
    run.PressKey(platform::Key::F12);
    EXPECT_TRUE(fs::exists(run.Shot(INT32_MAX)));
    EXPECT_EQ(GameData::screenshotNumber, 0);
}
