// Recorded sessions: a bot's session of the first level replays to the same state every time, and
// a replay file that is cut off, garbage or from other content is refused with what is wrong.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "GameHarness.h"
#include "app/RunSession.h"
#include "devtools/Autoplay.h"
#include "devtools/Replay.h"
#include "economy/EpochSeconds.h"
#include "game/SaveLocation.h"
#include "platform/content/Content.h"
#include "platform/core/Files.h"
#include "platform/core/ProcessState.h"
#include "platform/input/InputRecording.h"

namespace fs = std::filesystem;

namespace {

// A fixed clock in epoch seconds. It is set for the recording and stored in the session, so a
// replay sees the same time whenever the test runs.
constexpr int64_t kNow = 1'780'000'000;

// Pairs the input with the state hash at the end of the recording, which a faithful replay has to
// reach again.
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
    // Read after the start level is prepared and before the boot, so the session carries the save
    // the recorded run started from, not the one it ended with.
    r.session.save = platform::ReadFile(SaveLocation::SaveFilePath()).value_or("");
    // Installed before the first frame, so the boot's input is part of the session.
    platform::InputRecording& recording = platform::InputRecording::Install(h.engine());
    EXPECT_TRUE(h.LoadScene("Init"));
    devtools::AutoplayOptions o;
    devtools::Autoplay bot(o);
    // Has no frame limit of its own and relies on the bot to finish or give up.
    while (!bot.finished()) {
        bot.BeforeFrame();
        h.Step();
        bot.AfterFrame();
    }
    EXPECT_TRUE(bot.succeeded());
    // The engine quits before the hash is taken, here and in Replay, so both states are compared
    // at the same point of the shutdown.
    h.engine().Quit();
    // Taken out while the harness lives: the recording is only a reference to something installed
    // in its engine.
    r.session.frames = recording.frames();
    r.state = devtools::StateHash();
    // The clock override is global, so it is lifted before the next test runs.
    SetEpochSecondsOverride(std::nullopt);
    return r;
}

/// What `--replay` does, in a fresh harness and data folder.
std::string Replay(const devtools::ReplaySession& s) {
    gametest::GameHarness h;
    SetEpochSecondsOverride(s.epoch);
    SaveLocation::CheckDirectories();
    // The save has to be in place before Init is loaded. WriteFileAtomic answers with an error
    // text, and an empty one means success.
    EXPECT_EQ(platform::WriteFileAtomic(SaveLocation::SaveFilePath(), s.save), "");
    EXPECT_TRUE(h.LoadScene("Init"));
    devtools::PlayReplay(h.engine(), s);
    h.engine().Quit();
    std::string state = devtools::StateHash();
    SetEpochSecondsOverride(std::nullopt);
    return state;
}

fs::path TempFile(const std::string& name) {
    return fs::temp_directory_path() / ("skewer-replay-test-" + std::to_string(::getpid()) + "-" + name);
}

// Binary mode writes the line ends exactly as given, which the test with Windows line ends depends
// on.
void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A file that cannot be read gives an empty text, so callers that need its contents check for
// that.
std::string ReadText(const fs::path& file) { return platform::ReadFile(file).value_or(""); }

// The level is played once, on the first call, and the tests share the result. That first call
// makes a harness of its own, so a test that also needs one should call this before making it.
const Recorded& LevelOne() {
    static const Recorded r = RecordLevelOne();
    return r;
}

}  // namespace

TEST(Replay, ARecordedSessionOfTheFirstLevelReplaysToTheSameStateTwice) {
    const Recorded& recorded = LevelOne();
    // More than 600 frames must have been kept, so that a nearly empty recording cannot pass as a
    // faithful replay.
    ASSERT_GT(recorded.session.frames.size(), 600u);
    const fs::path file = TempFile("level1.txt");
    ASSERT_EQ(devtools::WriteReplay(file, recorded.session), "");
    std::string error;
    auto read = devtools::ReadReplay(file, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->frames, recorded.session.frames) << "every frame's input survives the file";
    EXPECT_EQ(read->save, recorded.session.save);

    const std::string first = Replay(*read);
    // A second replay in the same process also shows that the first left nothing behind that
    // changes the outcome.
    const std::string second = Replay(*read);
    EXPECT_EQ(first, recorded.state) << "the replay ends where the recorded session ended";
    EXPECT_EQ(second, first);
    fs::remove(file);
}

TEST(Replay, ADifferentInputEndsInADifferentState) {
    // A copy, because the recording is shared by other tests and must keep its taps.
    devtools::ReplaySession s = LevelOne().session;
    // Without its taps the level is never started: the state must tell.
    for (auto& f : s.frames) f.down = f.held = f.up = false;
    EXPECT_NE(Replay(s), LevelOne().state);
}

TEST(Replay, RefusesFilesThatAreCutOffGarbageOrAnotherVersionNamingWhatIsWrong) {
    const fs::path good = TempFile("good.txt");
    ASSERT_EQ(devtools::WriteReplay(good, LevelOne().session), "");
    const std::string text = ReadText(good);
    // The line starting with "frames " closes the header, so the frame lines begin right after its
    // line break.
    const size_t headerEnd = text.find("\n", text.find("frames ")) + 1;
    // Steps over ten line breaks and ends at the start of frame 11, where the cases below cut the
    // text or insert a bad line.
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
    // Each bad file is cut or altered from one good recording, apart from the empty and garbage
    // ones, so a single fault is what the reader meets first. Inserted frames leave the announced
    // frame count unchanged; the reader has to stop at the bad line before the count matters.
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
        // Ten frames follow the magic line and the eight header lines: the inserted one is line 20.
        {"a frame time that is not a number",
         text.substr(0, tenthFrame) + "nan --- 0x0p+0 0x0p+0 0 0 -\n" + text.substr(tenthFrame),
         "line 20: the frame time nan is not a finite number of seconds"},
        {"an endless frame time",
         text.substr(0, tenthFrame) + "inf --- 0x0p+0 0x0p+0 0 0 -\n" + text.substr(tenthFrame),
         "line 20: the frame time inf is not a finite number"},
        {"a frame that runs backwards",
         text.substr(0, tenthFrame) + "-0x1p-6 --- 0x0p+0 0x0p+0 0 0 -\n" + text.substr(tenthFrame),
         "line 20: the frame time -0x1p-6 is not a finite number of seconds, 0 or more"},
        {"a pointer nowhere", text.substr(0, tenthFrame) + "0x1p-6 d-- nan -inf 0 0 -\n" + text.substr(tenthFrame),
         "line 20: the pointer position nan -inf is not a finite point"},
        {"a bad seed",
         text.substr(0, text.find("seed ")) + "seed twelve\n" + text.substr(text.find('\n', text.find("seed ")) + 1),
         "the seed is not a number"},
    };
    for (const Case& c : cases) {
        const fs::path file = TempFile("bad.txt");
        WriteText(file, c.contents);
        std::string error;
        EXPECT_FALSE(devtools::ReadReplay(file, error)) << c.name;
        // Only a part of the message is compared, and the whole one is printed when that part is
        // missing.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        fs::remove(file);
    }
    fs::remove(good);
}

TEST(Replay, TheRunRefusesAReplayOfOtherContentWithExit2) {
    // The recording comes before the harness below, because a first call to LevelOne makes its
    // own.
    devtools::ReplaySession s = LevelOne().session;
    gametest::GameHarness h;  // sets the content roots
    s.content = "0123456789abcdef";
    const fs::path file = TempFile("other-content.txt");
    ASSERT_EQ(devtools::WriteReplay(file, s), "");
    app::RunOptions o;
    o.replay = file;
    app::RunSession session;
    testing::internal::CaptureStderr();
    // Opening succeeds with 0: the file itself is well formed. Other content is only refused in
    // the separate step that follows, with exit code 2.
    ASSERT_FALSE(session.Open(o));
    EXPECT_EQ(session.CheckContent(), 2);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(file.string()), std::string::npos) << said;
    EXPECT_NE(said.find("made with other content"), std::string::npos) << said;
    fs::remove(file);
}

// A replay brings its own input, scene, save and seed, so an option that sets one of these as well
// is refused by name.
TEST(Replay, TheRunRefusesOptionsAReplayDecidesItself) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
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
        // The replay path does not exist, so this also shows that the clash of options is reported
        // by name even when the file could not be read.
        EXPECT_NE(said.find(c.name), std::string::npos) << said;
    }
}

TEST(Replay, AFileWithWindowsLineEndsReadsAsTheSameSession) {
    const fs::path good = TempFile("lf.txt");
    ASSERT_EQ(devtools::WriteReplay(good, LevelOne().session), "");
    std::string crlf;
    // Every line feed becomes a carriage return and a line feed; the other characters go over
    // unchanged.
    for (char c : ReadText(good)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const fs::path file = TempFile("crlf.txt");
    WriteText(file, crlf);
    std::string error;
    auto read = devtools::ReadReplay(file, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->content, LevelOne().session.content);
    EXPECT_EQ(read->save, LevelOne().session.save);
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(read->frames.size(), LevelOne().session.frames.size());
    for (size_t i = 0; i < read->frames.size(); ++i) {
        // Exact equality is fair for these floats: the file writes them in hexadecimal form, such
        // as 0x1p-6 for 1/64, which loses no digits.
        EXPECT_EQ(read->frames[i].deltaTime, LevelOne().session.frames[i].deltaTime) << i;
        EXPECT_EQ(read->frames[i].position, LevelOne().session.frames[i].position) << i;
        EXPECT_EQ(read->frames[i].text, LevelOne().session.frames[i].text) << i;
    }
    fs::remove(good);
    fs::remove(file);
}

TEST(Replay, AChangeAnywhereInTheContentChangesItsIdentity) {
    gametest::GameHarness h;  // sets the content roots
    // The real roots are kept, because the roots are global and have to be put back at the end.
    const fs::path shipped = platform::Content::contentRoot();
    const fs::path generated = platform::Content::generatedRoot();
    const fs::path copy = TempFile("content");
    fs::remove_all(copy);
    fs::copy(shipped, copy, fs::copy_options::recursive);
    platform::Content::SetRoots(copy, generated);
    // The identity of the untouched copy. It must equal that of the shipped folder, which shows
    // that the path does not enter into it.
    const std::string same = devtools::ContentIdentity();
    platform::Content::SetRoots(shipped, generated);
    EXPECT_EQ(same, devtools::ContentIdentity()) << "the same files agree wherever they lie";
    for (const char* file :
         {"assets/themes.json", "ui/style.json", "scenes/Init.json", "levels/Level01.json", "sdk/README.md"}) {
        SCOPED_TRACE(file);
        const std::string before = ReadText(copy / file);
        ASSERT_FALSE(before.empty());
        // One added space leaves the meaning of a JSON file alone, yet the identity has to change:
        // it goes by the bytes. The README shows that files the game has no use for count too.
        WriteText(copy / file, before + " ");
        platform::Content::SetRoots(copy, generated);
        EXPECT_NE(devtools::ContentIdentity(), same);
        WriteText(copy / file, before);
        // Asked again without setting the roots anew, so the identity has to follow the restored
        // file itself.
        EXPECT_EQ(devtools::ContentIdentity(), same);
    }
    // Comes before the copy is deleted, so the roots do not point at a folder that is gone.
    platform::Content::SetRoots(shipped, generated);
    fs::remove_all(copy);
}

TEST(Replay, AReplayWhoseSceneCannotBeLoadedIsNamedAsTheCulprit) {
    devtools::ReplaySession s;
    {
        gametest::GameHarness h;  // sets the content roots for the identity
        // The session needs the true identity, or the run would refuse it for other content before
        // it came to the scene.
        s.content = devtools::ContentIdentity();
    }
    s.seed = 1;
    s.epoch = kNow;
    s.scene = "NoSuchScene";
    const fs::path file = TempFile("no-scene.txt");
    ASSERT_EQ(devtools::WriteReplay(file, s), "");
    app::RunOptions o;
    o.replay = file;
    testing::internal::CaptureStderr();
    // Goes through the whole program run, not just the session, so the exit code is the one a user
    // would get.
    EXPECT_EQ(app::Run(o), 2);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("--replay " + file.string() + ": its scene NoSuchScene: the scene could not be loaded"),
              std::string::npos)
        << said;
    // The scene name came from the replay file, so a message about the option would send the user
    // to the wrong place.
    EXPECT_EQ(said.find("--scene"), std::string::npos) << "no --scene option was given: " << said;
    platform::ResetProcessState();
    fs::remove(file);
}
