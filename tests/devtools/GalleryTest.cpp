/*
 * Renders the game's screens to PNG files with RenderGallery and checks the files, the HTML index,
 * the exit code and the messages. The rendering tests first make and drop a harness to register
 * the game's types, then render into a temp folder of their own, and reset the process state by
 * hand because no harness is alive to do it. Results also come back through the options:
 * `overflows` collects texts too big for their boxes, and `inspect` is called with a shot's name
 * to read its live objects. The failing runs use /proc and a file size limit to make writing
 * impossible.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "GameHarness.h"
#include "devtools/ScreenGallery.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace fs = std::filesystem;

namespace {

// How many distinct colours a picture has, counted on a coarse grid: a blank or single-colour
// frame has one or two, a drawn screen dozens.
size_t ColoursIn(const fs::path& png) {
    std::string error;
    auto picture = platform::Sprite::FromPng(png, error);
    // A picture that cannot be read counts as having no colours, so it fails the callers' minimum
    // instead of needing a check of its own.
    if (!picture) return 0;
    std::set<uint32_t> colours;
    const auto& px = picture->pixels();
    // Looks at every eighth pixel both ways: a 270 by 480 picture gives 34 * 60 = 2040 samples.
    for (int y = 0; y < picture->height(); y += 8)
        for (int x = 0; x < picture->width(); x += 8) {
            // Four bytes make a pixel. The cast comes first so that the whole offset is computed
            // in size_t.
            const uint8_t* p = &px[(static_cast<size_t>(y) * picture->width() + x) * 4];
            // Keeps the top five bits of each of the first three channels, so nearly equal shades
            // count as one. Bytes 255, 128, 7 become 31, 16, 0, packed as 31744 + 512 = 32256. The
            // fourth byte is left out.
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
    return colours.size();
}

}  // namespace

TEST(Gallery, WritesEveryScreenInEveryLanguageAsAPictureWhoseTextsFitTheirBoxes) {
    // The process id keeps test runs that go on at the same time out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("skewer-gallery-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    {
        gametest::GameHarness registerTypes;  // the game's types, and a clean process afterwards
    }
    GalleryOptions o;
    o.dir = dir;
    o.width = 270;  // a quarter of the reference keeps the test quick; the layout is the same
    o.height = 480;
    std::vector<std::string> overflows;
    // The gallery writes through this pointer, so the list must live until RenderGallery has
    // returned.
    o.overflows = &overflows;
    ASSERT_EQ(RenderGallery(o), 0);
    for (const std::string& line : overflows) ADD_FAILURE() << line;
    platform::ResetProcessState();

    std::ifstream index(dir / "index.html");
    std::stringstream html;
    html << index.rdbuf();
    // Goes by the gallery's own list, so a newly added shot is checked here without a change to
    // the test.
    for (const GalleryShot& shot : GalleryShots()) {
        SCOPED_TRACE(shot.name);
        fs::path png = dir / (shot.name + ".png");
        ASSERT_TRUE(fs::exists(png));
        EXPECT_GT(fs::file_size(png), 1000u);
        EXPECT_GT(ColoursIn(png), 6u) << "the picture shows a drawn screen";
        EXPECT_NE(html.str().find(shot.name + ".png"), std::string::npos) << "the index shows it";
    }
    for (const char* level : {"Level01", "Level17", "Level31"}) {
        SCOPED_TRACE(level);
        const std::string map = std::string("maps/") + level + ".png";
        ASSERT_TRUE(fs::exists(dir / map));
        EXPECT_GT(ColoursIn(dir / map), 6u) << "rooms, the path, stops and characters are drawn";
        EXPECT_NE(html.str().find("href=\"" + map + "\""), std::string::npos) << "the index links the map";
    }
    fs::remove_all(dir);
}

TEST(Gallery, RefusesAFolderItCannotMake) {
    GalleryOptions o;
    o.dir = "/proc/skewer-gallery";
    // A folder that cannot be made gives 2, while a failure to write into an existing one gives 1
    // in the tests below.
    EXPECT_EQ(RenderGallery(o), 2);
}

TEST(Gallery, TheScreensShowThePlayersOwnNumbers) {
    fs::path dir = fs::temp_directory_path() / ("skewer-gallery-numbers-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    { gametest::GameHarness registerTypes; }
    std::map<std::string, std::string> coins, headshot;
    GalleryOptions o;
    o.dir = dir;
    o.width = 270;
    o.height = 480;
    o.only = {"mainmenu", "hud-headshot"};
    // The texts are copied out while the shot's scene is up. Both are read for every shot, but
    // only the ones that belong to a shot are compared later.
    o.inspect = [&](const std::string& shot) {
        auto text = [](const std::string& path) {
            platform::GameObject* go = platform::GameObject::FindByPath(path);
            platform::Text* t = go ? go->GetComponentInChildren<platform::Text>(true) : nullptr;
            // A missing object or label yields a marker text, so the comparison fails with a
            // readable value and no null is followed.
            return t ? t->text : std::string("(none)");
        };
        coins[shot] = text("MainMenu/Coins/Amount");
        headshot[shot] = text("Hud/Headshot");
    };
    ASSERT_EQ(RenderGallery(o), 0);
    platform::ResetProcessState();
    // A shot that was never inspected has no entry; the lookup then gives an empty string, which
    // fails the comparison.
    EXPECT_EQ(coins["mainmenu"], "450") << "the coins the shot gives the player, no win reward counted in";
    EXPECT_EQ(headshot["hud-headshot"], "HEADSHOT ×2") << "a headshot banner counts at least one headshot";
    EXPECT_EQ(headshot["hud-headshot-zh"], "暴击 X2");
    EXPECT_FALSE(fs::exists(dir / "shop-locked.png")) << "only the shots asked for";
    fs::remove_all(dir);
}

TEST(Gallery, ALockedGunSaysHowToUnlockItInEachLanguageWithinItsLabel) {
    fs::path dir = fs::temp_directory_path() / ("skewer-gallery-locked-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    { gametest::GameHarness registerTypes; }
    std::map<std::string, std::vector<std::string>> labels;
    std::vector<std::string> overflows;
    GalleryOptions o;
    o.dir = dir;
    o.width = 270;
    o.height = 480;
    o.only = {"shop-locked"};
    o.overflows = &overflows;
    o.inspect = [&](const std::string& shot) {
        for (platform::Text* t : platform::GameObject::FindObjectsOfType<platform::Text>())
            if (t->gameObject().transform().parent() &&
                t->gameObject().transform().parent()->gameObject().name == "LockLabel")
                labels[shot].push_back(t->text);
    };
    ASSERT_EQ(RenderGallery(o), 0);
    platform::ResetProcessState();
    for (const std::string& line : overflows) ADD_FAILURE() << line;
    // One weapon owned: the six others each say it, the one the win screen fills toward how far it is.
    std::vector<std::string> en(6, "WIN TO UNLOCK"), zh(6, "过关解锁");
    en.front() = "NEXT GUN: 50%";
    zh.front() = "下一把:50%";
    // Whole lists are compared, so the number of labels and their order count too: the gun in
    // progress must come first.
    EXPECT_EQ(labels["shop-locked"], en);
    EXPECT_EQ(labels["shop-locked-zh"], zh);
    fs::remove_all(dir);
}

TEST(Gallery, AFullDiskFailsTheRunNamingWhatWasNotWrittenAndLeavesNoIndex) {
    fs::path dir = fs::temp_directory_path() / ("skewer-gallery-full-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    { gametest::GameHarness registerTypes; }
    GalleryOptions o;
    o.dir = dir;
    o.width = 270;
    o.height = 480;
    o.only = {"mainmenu", "hud"};
    // No file may grow past 4 KiB now: every picture fails as on a full disk.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered. The hard limit stays as it was, which lets the process raise
    // the soft one again afterwards.
    rlimit small = old;
    small.rlim_cur = 4096;
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // fails with an error instead, which is what the gallery has to handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    testing::internal::CaptureStderr();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The code is only kept here and checked after the limit, the signal handler and stderr are
    // back, so a failed check cannot leave the process restricted.
    const int code = RenderGallery(o);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    const std::string said = testing::internal::GetCapturedStderr();
    platform::ResetProcessState();
    EXPECT_EQ(code, 1);
    EXPECT_NE(said.find("not written"), std::string::npos) << said;
    EXPECT_NE(said.find("no index was written"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(dir / "index.html"));
    // A picture cut off by the limit must be removed again; an empty folder passes this loop.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_GT(fs::file_size(entry.path()), 0u) << entry.path() << ": no empty or cut-off file is left";
    fs::remove_all(dir);
}

TEST(Gallery, AFolderThatTakesNoFileFailsAtOnceAndSaysNoIndexWasWritten) {
    GalleryOptions o;
    o.dir = "/proc";  // a folder that is there but takes no file, even for root
    testing::internal::CaptureStderr();
    // No harness is made first, since the run has to fail before it draws a screen.
    EXPECT_EQ(RenderGallery(o), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("--gallery /proc: the folder takes no file"), std::string::npos) << said;
    EXPECT_NE(said.find("no index was written"), std::string::npos) << said;
}
