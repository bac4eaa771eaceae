// Recorded sessions: a bot's session of the first level replays to the same state every time, and
// a replay file that is cut off, garbage or from other content is refused with what is wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "GameHarness.h"
#include "app/RunSession.h"
#include "devtools/Autoplay.h"
#include "devtools/Replay.h"
#include "economy/EpochSeconds.h"
#include "game/SaveLocation.h"
#include "platform/core/Files.h"
#include "platform/input/InputRecording.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kNow = 1'780'000'000;

struct Recorded {
    devtools::ReplaySession session;
    std::string state;
};

/// What `--autoplay --record` does: the bot plays shown level 1 while every frame's input is kept.
Recorded RecordLevelOne() {
    gametest::GameHarness h;  // a fresh process: the clock override is set after it
    SetEpochSecondsOverride(kNow);
    devtools::PrepareStartLevel(1);
    Recorded r;
    r.session.content = devtools::ContentIdentity();
    r.session.seed = 1;  // the harness's
    r.session.epoch = kNow;
    r.session.save = platform::ReadFile(SaveLocation::SaveFilePath()).value_or("");
    platform::InputRecording& recording = platform::InputRecording::Install(h.engine());
    EXPECT_TRUE(h.LoadScene("Init"));
    devtools::AutoplayOptions o;
    devtools::Autoplay bot(o);
    while (!bot.finished()) {
        bot.BeforeFrame();
        h.Step();
        bot.AfterFrame();
    }
    EXPECT_TRUE(bot.succeeded());
    h.engine().Quit();
    r.session.frames = recording.frames();
    r.state = devtools::StateHash();
    SetEpochSecondsOverride(std::nullopt);
    return r;
}

/// What `--replay` does, in a fresh harness and data folder.
std::string Replay(const devtools::ReplaySession& s) {
    gametest::GameHarness h;
    SetEpochSecondsOverride(s.epoch);
    SaveLocation::CheckDirectories();
    EXPECT_EQ(platform::WriteFileAtomic(SaveLocation::SaveFilePath(), s.save), "");
    EXPECT_TRUE(h.LoadScene("Init"));
    devtools::PlayReplay(h.engine(), s);
    h.engine().Quit();
    std::string state = devtools::StateHash();
    SetEpochSecondsOverride(std::nullopt);
    return state;
}

fs::path TempFile(const std::string& name) { return fs::temp_directory_path() / ("skewer-replay-test-" + name); }

void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::string ReadText(const fs::path& file) { return platform::ReadFile(file).value_or(""); }

const Recorded& LevelOne() {
    static const Recorded r = RecordLevelOne();
    return r;
}

}  // namespace

TEST(Replay, ARecordedSessionOfTheFirstLevelReplaysToTheSameStateTwice) {
    const Recorded& recorded = LevelOne();
    ASSERT_GT(recorded.session.frames.size(), 600u);
    const fs::path file = TempFile("level1.txt");
    ASSERT_EQ(devtools::WriteReplay(file, recorded.session), "");
    std::string error;
    auto read = devtools::ReadReplay(file, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->frames, recorded.session.frames) << "every frame's input survives the file";
    EXPECT_EQ(read->save, recorded.session.save);

    const std::string first = Replay(*read);
    const std::string second = Replay(*read);
    EXPECT_EQ(first, recorded.state) << "the replay ends where the recorded session ended";
    EXPECT_EQ(second, first);
    fs::remove(file);
}

TEST(Replay, ADifferentInputEndsInADifferentState) {
    devtools::ReplaySession s = LevelOne().session;
    // Without its taps the level is never started: the state must tell.
    for (auto& f : s.frames) f.down = f.held = f.up = false;
    EXPECT_NE(Replay(s), LevelOne().state);
}

TEST(Replay, RefusesFilesThatAreCutOffGarbageOrAnotherVersionNamingWhatIsWrong) {
    const fs::path good = TempFile("good.txt");
    ASSERT_EQ(devtools::WriteReplay(good, LevelOne().session), "");
    const std::string text = ReadText(good);
    const size_t headerEnd = text.find("\n", text.find("frames ")) + 1;
    const size_t tenthFrame = [&] {
        size_t at = headerEnd;
        for (int i = 0; i < 10; ++i) at = text.find('\n', at) + 1;
        return at;
    }();
    struct Case {
        const char* name;
        std::string contents;
        const char* says;
    };
    const Case cases[] = {
        {"empty", "", "not a replay file"},
        {"garbage", "\x89PNG\r\n\x1a\n binary stuff", "not a replay file"},
        {"another version", "skewer-replay 9\n" + text.substr(text.find('\n') + 1), "reads version 1 only"},
        {"cut in the header", text.substr(0, text.find("seed ")), "truncated: it ends before its 'seed' line"},
        {"cut after ten frames", text.substr(0, tenthFrame), "truncated: it ends after 10 of its"},
        {"cut inside a frame", text.substr(0, tenthFrame + 7), "truncated: it ends inside frame 11"},
        {"without its end line", text.substr(0, text.rfind("end\n")), "the closing 'end' line is missing"},
        {"a bad frame", text.substr(0, tenthFrame) + "0x1p-6 d?? nine 0 0 0 -\n" + text.substr(tenthFrame),
         "not a frame of input"},
        {"a bad ads outcome",
         text.substr(0, text.find("ads ")) + "ads maybe\n" + text.substr(text.find('\n', text.find("ads ")) + 1),
         "the ads outcome must be ready, none, fail or -"},
        {"a bad seed",
         text.substr(0, text.find("seed ")) + "seed twelve\n" + text.substr(text.find('\n', text.find("seed ")) + 1),
         "the seed is not a number"},
    };
    for (const Case& c : cases) {
        const fs::path file = TempFile("bad.txt");
        WriteText(file, c.contents);
        std::string error;
        EXPECT_FALSE(devtools::ReadReplay(file, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        fs::remove(file);
    }
    fs::remove(good);
}

TEST(Replay, TheRunRefusesAReplayOfOtherContentWithExit2) {
    devtools::ReplaySession s = LevelOne().session;
    gametest::GameHarness h;  // sets the content roots
    s.content = "0123456789abcdef";
    const fs::path file = TempFile("other-content.txt");
    ASSERT_EQ(devtools::WriteReplay(file, s), "");
    app::RunOptions o;
    o.replay = file;
    app::RunSession session;
    testing::internal::CaptureStderr();
    ASSERT_FALSE(session.Open(o));
    EXPECT_EQ(session.CheckContent(), 2);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(file.string()), std::string::npos) << said;
    EXPECT_NE(said.find("made with other content"), std::string::npos) << said;
    fs::remove(file);
}

TEST(Replay, TheRunRefusesOptionsAReplayDecidesItself) {
    struct Case {
        const char* name;
        void (*set)(app::RunOptions&);
    };
    const Case cases[] = {
        {"--autoplay", [](app::RunOptions& o) { o.autoplay = true; }},
        {"--scene", [](app::RunOptions& o) { o.scene = "Level01"; }},
        {"--data-dir", [](app::RunOptions& o) { o.dataDir = "/tmp/somewhere"; }},
        {"--seed", [](app::RunOptions& o) { o.seed = 3; }},
    };
    for (const Case& c : cases) {
        app::RunOptions o;
        o.replay = "/nonexistent/replay.txt";
        c.set(o);
        app::RunSession session;
        testing::internal::CaptureStderr();
        EXPECT_EQ(session.Open(o), 2) << c.name;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.name), std::string::npos) << said;
    }
}
