/*
 * Carries a bot run, a recording or a replay through the stages of one run. Open turns the options
 * into a session and rewrites them for the rest of the program, CheckContent and BeforeBoot tie
 * the session to the content and the save, and RunFrames and Finish play it and report the result.
 * The stages share the mode flags and session_, which a recording fills and a replay reads. They
 * have to be called in that order, because the later ones use what the earlier ones stored.
 */
#include "app/RunSession.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "economy/EpochSeconds.h"
#include "game/SaveLocation.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/input/InputRecording.h"
#include "platform/sdk/PublisherAds.h"

namespace app {
namespace fs = std::filesystem;

namespace {

std::optional<int> Refuse(const std::string& message) {
    std::fprintf(stderr, "skewer: %s\n", message.c_str());
    return 2;
}

}  // namespace

RunSession::~RunSession() {
    if (drivesLoop() || recording_) SetEpochSecondsOverride(std::nullopt);
    // Only MakeTempDataDir sets tempDataDir_, so a folder named with --data-dir is never removed
    // here. The error code keeps a failed removal from throwing out of the destructor.
    if (tempDataDir_.empty()) return;
    std::error_code ec;
    fs::remove_all(tempDataDir_, ec);
}

std::optional<int> RunSession::Open(RunOptions& o) {
    if (!o.levels.empty() && !o.autoplay)
        return Refuse("--levels " + o.levels + ": only the bot plays levels; add --autoplay");
    if (o.validate && (o.autoplay || !o.record.empty() || !o.replay.empty()))
        return Refuse(
            "--validate only checks the content; it cannot be combined with --autoplay, --record or --replay");
    // The replay comes first because it puts the file's ads into o.ads, which then pass through
    // SetAdsOverride below like typed ones. Autoplay and recording may be combined, while a replay
    // refuses both.
    if (!o.replay.empty())
        if (auto code = OpenReplay(o)) return code;
    if (o.autoplay)
        if (auto code = OpenAutoplay(o)) return code;
    if (!o.record.empty())
        if (auto code = OpenRecord(o)) return code;
    if (!o.ads.empty() && !platform::SetAdsOverride(o.ads))
        return Refuse("--ads " + o.ads + ": expected ready, none or fail");
    if ((autoplay_ || replaying_) && o.dataDir.empty() && !MakeTempDataDir(o)) return 2;
    // Recording and replay both override the clock with session_.epoch, so what the game derives
    // from it can come out the same in both.
    if (recording_ || replaying_) SetEpochSecondsOverride(session_.epoch);
    return std::nullopt;
}

std::optional<int> RunSession::OpenReplay(RunOptions& o) {
    const std::string name = "--replay " + o.replay.string();
    if (o.autoplay || !o.record.empty())
        return Refuse(name + ": a replay cannot be combined with --autoplay or --record");
    if (!o.scene.empty() || o.frames || !o.screenshot.empty() || o.seed || o.fps)
        return Refuse(name +
                      ": the file says the scene, the frames, their lengths and the seed; drop --scene, --frames, "
                      "--fps, --seed and --screenshot");
    if (!o.dataDir.empty() || !o.ads.empty() || !o.channel.empty())
        return Refuse(name +
                      ": a replay runs in a fresh data folder with the file's ads and channel; drop --data-dir, --ads "
                      "and --channel");
    std::string error;
    auto session = devtools::ReadReplay(o.replay, error);
    if (!session) return Refuse(name + ": " + error);
    session_ = std::move(*session);
    replaying_ = true;
    replayFile_ = o.replay;
    // These assignments must follow the checks above, which look at the options as typed: a seed,
    // scene, channel or ads filled in earlier would be refused as if the user had given them.
    o.headless = true;
    o.seed = session_.seed;
    o.ads = session_.ads;
    o.channel = session_.channel;
    o.scene = session_.scene;
    return std::nullopt;
}

std::optional<int> RunSession::OpenAutoplay(RunOptions& o) {
    if (!o.scene.empty() || o.frames || !o.screenshot.empty())
        return Refuse(
            "--autoplay starts at the boot and plays until the last level; drop --scene, --frames and --screenshot");
    std::string error;
    auto range = devtools::ParseLevelRange(o.levels.empty() ? "1" : o.levels, error);
    if (!range) return Refuse("--levels " + o.levels + ": " + error);
    bot_.levels = *range;
    bot_.takeAds = o.ads == "ready";
    // The frame limits scale with the rate: --fps 30 allows 4500 frames a level and 600 for the
    // boot, and --fps 60 allows 9000 and 1200, which is 150 s and 20 s of play either way.
    bot_.fps = o.fps.value_or(kDefaultFps);
    // The bot's patience is in seconds of play, whatever the frames last.
    bot_.maxFramesPerLevel = 150 * bot_.fps;
    bot_.maxBootFrames = 20 * bot_.fps;
    autoplay_ = true;
    o.headless = true;
    return std::nullopt;
}

std::optional<int> RunSession::OpenRecord(RunOptions& o) {
    std::error_code ec;
    if (fs::exists(o.record, ec))
        if (std::string e = platform::CheckRegularFile(o.record); !e.empty())
            return Refuse("--record " + o.record.string() + ": cannot write over it: " + e);
    // A bare file name has no parent path and goes to the working directory, so there is no folder
    // to check.
    if (o.record.has_parent_path() && !fs::is_directory(o.record.parent_path(), ec))
        return Refuse("--record " + o.record.string() + ": the folder " + o.record.parent_path().string() +
                      " does not exist");
    // The file must say the seed, so one is chosen here when none is given.
    if (!o.seed) o.seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    recording_ = true;
    recordFile_ = o.record;
    session_.seed = *o.seed;
    session_.ads = o.ads;
    session_.channel = o.channel;
    session_.scene = o.scene;
    // Open sets the clock override to this value afterwards, so the recorded run itself already
    // plays on the time the file will carry.
    session_.epoch = SecondsSinceEpoch();
    return std::nullopt;
}

bool RunSession::MakeTempDataDir(RunOptions& o) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "skewer-session-XXXXXX").string();
    // mkdtemp replaces the X's inside the string, so pattern holds the real folder name
    // afterwards. tempDataDir_ is set only on success, which leaves the destructor nothing to
    // remove after a failure.
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "skewer: cannot make a fresh data folder %s: %s\n", pattern.c_str(), std::strerror(errno));
        return false;
    }
    tempDataDir_ = pattern;
    o.dataDir = tempDataDir_;
    return true;
}

std::optional<int> RunSession::CheckContent() {
    if (!replaying_) return std::nullopt;
    const std::string here = devtools::ContentIdentity();
    if (session_.content == here) return std::nullopt;
    return Refuse("--replay " + replayFile_.string() + ": it was made with other content (its content is " +
                  session_.content + ", this build's is " + here + ")");
}

std::string RunSession::SceneSource(const std::string& scene) const {
    if (replaying_) return "--replay " + replayFile_.string() + ": its scene " + scene;
    return "--scene " + scene;
}

void RunSession::BeforeBoot(platform::Engine& engine, const RunOptions&) {
    if (autoplay_) devtools::PrepareStartLevel(bot_.levels.first);
    const std::string savePath = SaveLocation::SaveFilePath();
    // An empty save in the session means that the recording began without one, so nothing is
    // written and the replay starts the same way.
    if (replaying_ && !session_.save.empty() && !savePath.empty()) {
        SaveLocation::CheckDirectories();
        if (std::string e = platform::WriteFileAtomic(savePath, session_.save); !e.empty())
            std::fprintf(stderr, "skewer: --replay %s: the session's save could not be put in place: %s\n",
                         replayFile_.c_str(), e.c_str());
    }
    if (!recording_) return;
    std::error_code ec;
    // The save is read before the first scene can change it, so the file holds the state the
    // session began with. A missing or unreadable save becomes the empty string.
    if (!savePath.empty() && fs::exists(savePath, ec)) session_.save = platform::ReadFile(savePath).value_or("");
    session_.content = devtools::ContentIdentity();
    // Finish reads the frames through this pointer, so a recorded run must pass through here
    // first, and the recording must still exist after engine.Quit.
    recorded_ = &platform::InputRecording::Install(engine);
}

int RunSession::RunFrames(platform::Engine& engine) {
    if (replaying_) {
        // A replay's exit code does not judge the outcome; that is left to the state line which
        // Finish prints.
        replayed_ = devtools::PlayReplay(engine, session_);
        return 0;
    }
    return devtools::RunAutoplay(engine, bot_);
}

int RunSession::Finish(platform::Engine& engine, int code) {
    // Quitting comes before the hash in recorded and replayed runs alike, so both state lines
    // describe the same moment and can be compared.
    engine.Quit();
    if (!recording_ && !replaying_) return code;
    const size_t frames = recording_ ? recorded_->frames().size() : replayed_;
    std::fprintf(stdout, "%s\n", devtools::StateLine(frames, devtools::StateHash()).c_str());
    std::fflush(stdout);
    if (!recording_) return code;
    session_.frames = recorded_->frames();
    if (std::string e = devtools::WriteReplay(recordFile_, session_); !e.empty()) {
        std::fprintf(stderr, "skewer: --record %s: %s\n", recordFile_.c_str(), e.c_str());
        return 1;
    }
    return code;
}

}  // namespace app
