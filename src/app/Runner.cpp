/*
 * Parses the command line and takes one run of the game from its options to its exit code.
 * ParseCommandLine rejects bad combinations early, then Run lets the session rewrite its copy of
 * the options, prepares the data folder, clock and content roots, and installs the modules. The
 * checking modes leave at that point, while a playing run loads the content, language and first
 * scene and enters the plain loop or the session's own. Throughout, 0 means success, 2 mostly a
 * request that cannot be carried out as given, and 1 a failure while carrying it out.
 */
#include "app/Runner.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "app/ContentWatcher.h"
#include "app/DataDirLock.h"
#include "app/FrameCapture.h"
#include "app/Gallery.h"
#include "app/RunSession.h"
#include "effects/ExplosiveBarrel.h"
#include "gametypes/GameTypes.h"
#include "level/LevelPlan.h"
#include "platform/anim/AnimModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/BuildPaths.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/InputModule.h"
#include "platform/modules/EngineModules.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/sdk/PublisherCore.h"
#include "platform/sdk/SdkModule.h"
#include "platform/time/Timeline.h"
#include "platform/ui/Strings.h"
#include "platform/ui/UiModule.h"

namespace app {
namespace fs = std::filesystem;

namespace {

std::optional<int> CheckScreenshotOption(RunOptions& o) {
    if (o.headless) {
        std::fprintf(stderr, "skewer: --screenshot renders with GL; it cannot be combined with --headless\n");
        return 2;
    }
    if (o.screenshot.extension() != ".png") {
        std::fprintf(stderr, "skewer: --screenshot %s: the file name must end in .png\n", o.screenshot.c_str());
        return 2;
    }
    std::error_code ec;
    // A path that does not exist yet is fine, since WriteScreenshot makes the folders on the way.
    // Only something already there has to be a regular file.
    if (fs::exists(o.screenshot, ec)) {
        if (std::string e = platform::CheckRegularFile(o.screenshot); !e.empty()) {
            std::fprintf(stderr, "skewer: --screenshot %s: cannot write over it: %s\n", o.screenshot.c_str(),
                         e.c_str());
            return 2;
        }
    }
    // Offscreen there is nothing to watch: without a count the run would never end.
    if (!o.frames) o.frames = kScreenshotFrames;
    return std::nullopt;
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, RunOptions& o) {
    CLI::App cli{"Skewer: ride the rails, tap to fire nails."};
    // An empty value would read as the option not given at all ("--record ''" recording nothing).
    const CLI::Validator given(
        [](std::string& v) { return v.empty() ? std::string("the value is empty; it names nothing") : std::string(); },
        "", "GIVEN");
    cli.add_flag("--headless", o.headless, "Run without a window or GL (log to standard error)");
    cli.add_flag("--validate", o.validate, "Check all of content/ and list every error and warning");
    cli.add_option("--expand", o.expand,
                   "Print a scene as the game builds it (templates and plans applied) as JSON, then exit")
        ->check(given);
    cli.add_option("--scene", o.scene, "Scene to start: a name from the build list or a path to a scene file")
        ->check(given);
    // Zero is allowed and still counts as given, because the code tests whether o.frames holds a
    // value and not what the value is.
    cli.add_option("--frames", o.frames, "Run this many frames, then exit")->check(CLI::Range(0, 1 << 30));
    cli.add_option("--fps", o.fps,
                   "Frames a second of a run without a window (--headless, --frames, --screenshot, --autoplay, "
                   "--record): each frame lasts 1/N s")
        ->check(CLI::Range(1, 1000));
    cli.add_option("--data-dir", o.dataDir, "Persistent data folder (default $XDG_DATA_HOME/skewer)")->check(given);
    cli.add_option("--content", o.contentDir, "Content folder (default: the one built in)")->check(given);
    cli.add_option("--seed", o.seed, "Seed of the random generator");
    cli.add_option("--channel", o.channel, "Publisher channel name, instead of the build's")->check(given);
    cli.add_option("--screenshot", o.screenshot,
                   "Render offscreen and write the last frame to this PNG (one frame unless --frames says more)")
        ->check(given);
    cli.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(64, 8192));
    cli.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(64, 8192));
    cli.add_flag("--autoplay", o.autoplay, "A bot plays headless from the boot, one JSON line per level");
    cli.add_option("--levels", o.levels, "With --autoplay: the shown levels A-B to play (default 1)")->check(given);
    cli.add_option("--record", o.record, "Write the session's seed and input of every frame to this file")
        ->check(given);
    cli.add_option("--replay", o.replay, "Play a recorded session back headless and print its final state's hash")
        ->check(given);
    cli.add_option("--ads", o.ads, "Every advertisement's outcome for this run: ready, none or fail")->check(given);
    cli.add_option("--gallery", o.gallery, "Render every screen of the game into this folder, then exit")->check(given);
    cli.add_option("--lang", o.lang, "Language of the game's texts: en or zh (default: the setting, else the system's)")
        ->check(given);
    cli.add_option("--capture", o.capture,
                   "Draw offscreen and write every Nth frame (--every) of a run without a window into this folder")
        ->check(given);
    cli.add_option("--every", o.every, "With --capture: write every Nth frame (default 1)")
        ->check(CLI::Range(1, 1 << 30));
    cli.add_option("--gif", o.gif, "Draw offscreen and record the whole run (without a window) as an animated GIF");
    try {
        // CallForHelp is itself a kind of ParseError, so its handler must stand first; otherwise
        // --help would be reported as a mistake with exit code 2.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::fputs(cli.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "skewer: %s\nRun 'skewer --help' for the options.\n", e.what());
        return 2;
    }
    if (o.fps && !o.headless && o.screenshot.empty() && !o.frames && !o.autoplay && o.replay.empty() && !o.validate) {
        std::fprintf(stderr,
                     "skewer: --fps %d: a window runs at the display's pace; --fps is for runs without one "
                     "(--headless, --frames, --screenshot, --autoplay)\n",
                     *o.fps);
        return 2;
    }
    // The capture check runs before CheckScreenshotOption, which may fill in o.frames, so it sees
    // only the frame count the user gave.
    if (auto code = CheckCaptureOptions(o)) return code;
    return o.screenshot.empty() ? std::nullopt : CheckScreenshotOption(o);
}

namespace {

bool Checking(const RunOptions& o) { return o.validate || !o.expand.empty(); }

// The answer is final only after RunSession::Open, which turns headless on for autoplay and
// replays. Even --frames 0 means no window.
bool WantsWindow(const RunOptions& o) { return !o.headless && !Checking(o) && o.screenshot.empty() && !o.frames; }

bool Set(const char* name) {
    // A variable that is set but empty counts as not set.
    const char* v = std::getenv(name);
    return v && *v;
}

// A window needs a display; without one the renderer would fall back to an invisible offscreen run
// that nobody can see or end.
bool DisplayAvailable() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("SDL_VIDEODRIVER"); }

// Left to itself the video layer falls back to its invisible offscreen driver when the display
// cannot be reached; naming the real drivers makes that a failure the runner can report instead.
void OnlyRealDisplays() {
    if (!Set("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "x11,wayland", 0);
}

bool PrepareDataDir(const fs::path& dir) {
    std::error_code ec;
    // create_directories reports no error for a folder that is already there, so an existing data
    // folder passes. The ec overload returns failures here for the message instead of throwing.
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        std::fprintf(stderr, "skewer: --data-dir %s: cannot create the folder (%s)\n", dir.c_str(),
                     ec.message().c_str());
        return false;
    }
    return true;
}

void InstallModules(platform::Engine& engine, const RunOptions& o) {
    using namespace platform;
    EngineModulesOptions mo;
    // There are three ways to render: none, offscreen with GL, and a window. For example,
    // --headless alone draws nothing, --headless with a capture that draws goes offscreen, and
    // --frames 10 without --headless goes offscreen too. --validate and --expand draw nothing
    // whatever else is given.
    mo.render.headless = (o.headless && !CaptureDraws(o)) || Checking(o);
    mo.render.window = !mo.render.headless && o.screenshot.empty() && !o.frames && !CaptureDraws(o);
    mo.render.width = o.width;
    mo.render.height = o.height;
    // Only a run with a window plays through the sound device.
    mo.audio = mo.render.window ? AudioBackendKind::Device : AudioBackendKind::Recorder;
    InstallEngineModules(engine, mo);
    RegisterGameTypes();
}

int ValidateContent() {
    std::vector<std::string> warnings;
    // Errors alone decide the exit code. Warnings, including those ReviewAll adds to the same
    // list, are printed and counted but still give 0.
    auto errors = platform::Content::Validate(&warnings);
    // A plan that breaks one of the campaign's rules still plays: those are warnings.
    LevelPlan::ReviewAll(platform::Content::contentRoot() / "levels", ExplosiveBarrel::kDefaultRadius, warnings);
    for (const auto& w : warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!errors.empty()) {
        std::fprintf(stderr, "skewer: content has %zu error(s)\n", errors.size());
        return 1;
    }
    std::fprintf(stderr, "skewer: content is valid (%s)", platform::Content::contentRoot().c_str());
    if (!warnings.empty()) std::fprintf(stderr, ", with %zu warning(s)", warnings.size());
    std::fprintf(stderr, "\n");
    return 0;
}

int ExpandScene(const std::string& scene) {
    using platform::Content;
    auto errors = Content::LoadAll();
    // The scene is looked up only when the content loaded without errors, so broken content is
    // reported as such with code 1 and not as an unknown scene with code 2.
    if (errors.empty() && Content::SceneFile(scene).empty()) {
        std::fprintf(stderr,
                     "skewer: --expand %s: no such scene (a name from the build list, a level plan's name or a path)\n",
                     scene.c_str());
        return 2;
    }
    platform::Json out;
    if (errors.empty()) Content::Expand(scene, out, errors);
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!errors.empty()) {
        std::fprintf(stderr, "skewer: --expand %s: %zu error(s)\n", scene.c_str(), errors.size());
        return 1;
    }
    std::string text = out.dump(1) + "\n";
    // The flush is part of the result: output may sit in the buffer after fwrite succeeds, and a
    // full disk or closed pipe then shows only here.
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 ? 0 : 1;
}

// A PNG ends with its IEND chunk; anything short of it was cut off on the way to the disk.
bool CompletePng(const std::string& bytes) {
    static const std::string kSignature = "\x89PNG\r\n\x1a\n";
    // The length is given because the text starts with zero bytes; without it the string would end
    // at the first one and be empty.
    static const std::string kEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    // The size test comes first so that the subtraction below cannot wrap around and the two ends
    // cannot overlap: 8 and 12 bytes need a file of at least 20.
    return bytes.size() >= kSignature.size() + kEnd.size() && bytes.compare(0, kSignature.size(), kSignature) == 0 &&
           bytes.compare(bytes.size() - kEnd.size(), kEnd.size(), kEnd) == 0;
}

// The image library reports no failed write (a full disk leaves a cut-off file and success), so the
// frame goes to a private folder first, is checked whole, and only then replaces the output through
// the checked write.
std::string WriteScreenshot(const fs::path& png) {
    // Returns an empty string on success and the reason otherwise. The same ec serves several
    // calls whose failure is not looked at, because the step that follows each of them reports the
    // trouble if it matters.
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "skewer-shot-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return "cannot make a temporary folder " + pattern + ": " + std::strerror(errno);
    const fs::path dir = pattern;
    const fs::path frame = dir / "frame.png";
    std::string error;
    std::optional<std::string> bytes;
    if (platform::SaveScreenshot(frame, error)) bytes = platform::ReadFile(frame, &error);
    // The private folder is removed before the results are examined, so the early returns below
    // leave nothing behind. The image is already in bytes by then.
    fs::remove_all(dir, ec);
    if (!bytes) return error;
    if (!CompletePng(*bytes))
        return "the image came out incomplete in the temporary folder " + dir.parent_path().string() +
               " (is that disk full?); nothing was written";
    // As before: a folder named in the path is made.
    if (png.has_parent_path()) fs::create_directories(png.parent_path(), ec);
    return platform::WriteFileAtomic(png, *bytes);
}

// The command line wins, then the saved setting, then the system's locale; a --lang without a
// table is refused rather than quietly shown in English.
bool ChooseLanguage(const RunOptions& o) {
    using platform::Strings;
    // Only --lang is checked against the list. The saved setting and the system's language go to
    // Strings::Choose together with the list, so an odd value there does not stop the run.
    const std::vector<std::string> available = Strings::Languages();
    if (!o.lang.empty() && std::find(available.begin(), available.end(), o.lang) == available.end()) {
        std::string known;
        for (const std::string& l : available) known += (known.empty() ? "" : ", ") + l;
        std::fprintf(stderr, "skewer: --lang %s: no such language in content (there are: %s)\n", o.lang.c_str(),
                     known.c_str());
        return false;
    }
    Strings::SetLanguage(Strings::Choose(o.lang, platform::Prefs::GetString(Strings::kPreferenceKey),
                                         Strings::SystemLanguage(), available));
    return true;
}

std::string FirstScene(const RunOptions& o) {
    if (!o.scene.empty()) return o.scene;
    const auto& scenes = platform::BuildSettings::Current().scenes;
    // An empty name means that there is nothing to start; Run refuses it with exit code 2.
    return scenes.empty() ? std::string() : scenes.front();
}

void PaceFrame(std::chrono::steady_clock::time_point frameStart) {
    // The rate is read anew each frame, so the game may change it while running. At 60 the budget
    // is about 16.7 ms, so a frame that took 10 ms sleeps 6.7 ms; one that took 20 ms does not
    // sleep, and the lost time is not made up.
    int fps = platform::Time::targetFrameRate();
    if (fps <= 0) fps = 60;
    auto budget = std::chrono::duration<double>(1.0 / fps);
    auto spent = std::chrono::steady_clock::now() - frameStart;
    if (spent < budget) std::this_thread::sleep_for(budget - spent);
}

int RunLoop(platform::Engine& engine, const RunOptions& o) {
    using clock = std::chrono::steady_clock;
    const bool paced = !o.headless && o.screenshot.empty() && !o.fps;
    // Minus one stands for no limit, so the loop then ends only when the game asks to quit. With
    // --frames 0 the body never runs.
    const int frames = o.frames.value_or(-1);
    const float fixed = 1.0f / static_cast<float>(o.fps.value_or(kDefaultFps));
    auto last = clock::now();
    // Only a window has a designer watching it; runs that end by themselves stay as they were.
    std::optional<ContentWatcher> watcher;
    if (WantsWindow(o)) watcher.emplace();
    for (int i = 0; frames < 0 || i < frames; ++i) {
        auto start = clock::now();
        // Measured time runs from the start of one frame to the start of the next, so it includes
        // the sleep in PaceFrame. Runs with a fixed step ignore the clock: --fps 50 gives 0.02 s a
        // frame however long the drawing takes.
        float dt =
            o.headless || !o.screenshot.empty() || o.fps ? fixed : std::chrono::duration<float>(start - last).count();
        last = start;
        // On the first frame almost no time has passed since last was taken, so a paced run gets a
        // normal frame length instead of a step near zero.
        engine.RunFrame(i == 0 && paced ? 1.0f / 60.0f : dt);
        if (watcher) watcher->Poll(engine);
        if (platform::Application::quitRequested()) break;
        if (paced) PaceFrame(start);
    }
    // The picture has to be written before the engine quits, while the last frame can still be
    // read.
    if (!o.screenshot.empty()) {
        if (std::string error = WriteScreenshot(o.screenshot); !error.empty()) {
            std::fprintf(stderr, "skewer: --screenshot %s: %s\n", o.screenshot.c_str(), error.c_str());
            engine.Quit();
            return 1;
        }
    }
    // RunSession::Finish calls Quit again after this loop returns, so Quit has to accept a second
    // call.
    engine.Quit();
    return 0;
}

}  // namespace

int Run(const RunOptions& given) {
    using namespace platform;
    if (!given.gallery.empty()) return RunGallery(given);
    // Run works on a copy because Open fills in or overrides options such as the seed, the data
    // folder and headless. Code below must read o and not given.
    RunOptions o = given;
    // Declared before the lock and the engine, the session is destroyed after them, so its
    // temporary data folder is removed only once neither exists any more.
    RunSession session;
    if (auto code = session.Open(o)) return *code;
    if (WantsWindow(o) && !DisplayAvailable()) {
        std::fprintf(stderr,
                     "skewer: there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
                     "use --headless to run without one, or --screenshot FILE.png to render offscreen\n");
        return 1;
    }
    // This must happen before InstallModules, where the window is opened.
    if (WantsWindow(o)) OnlyRealDisplays();
    fs::path dataDir = o.dataDir.empty() ? Application::DefaultDataPath() : o.dataDir;
    // Checking runs neither make nor lock the data folder, so they can run beside an open game.
    if (!Checking(o) && !PrepareDataDir(dataDir)) return 2;
    // Two games on one folder would write over each other's progress.
    DataDirLock lock;
    if (!Checking(o)) {
        std::string warning;
        // A returned text means that the folder is taken and the run stops; a warning alone lets
        // it go on.
        if (std::string held = lock.Acquire(dataDir, warning); !held.empty()) {
            std::fprintf(stderr, "skewer: %s\n", held.c_str());
            return 1;
        }
        if (!warning.empty()) std::fprintf(stderr, "skewer: warning: %s\n", warning.c_str());
    }
    Application::SetPersistentDataPath(dataDir);
    Application::SetDataPath(dataDir / "app");
    Application::SetPlatform(RuntimePlatform::LinuxPlayer);
    // For a recording, Open has already put a seed into o, so the generator starts from the same
    // seed that the file stores.
    Random::InitState(
        o.seed.value_or(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
    // A recorded session is replayed headless, so its clock must be the frames' own there too.
    Time::SetSimulatedRealtime(o.headless || !o.screenshot.empty() || !o.record.empty() || o.fps);
    Content::SetRoots(o.contentDir.empty() ? fs::path(platform::CheckoutContentDir()) : o.contentDir,
                      platform::CheckoutGeneratedDir());

    // The comparison needs the content roots set just above, and it comes before the engine exists
    // so that a refused replay has nothing to shut down.
    if (auto code = session.CheckContent()) return *code;
    if (!o.channel.empty()) PublisherCore::SetChannelOverride(o.channel);
    Engine engine;
    // Installing modules reads the build's settings (the channel, the save library name).
    Content::LoadBuildSettings();
    InstallModules(engine, o);
    if (o.validate) return ValidateContent();
    if (!o.expand.empty()) return ExpandScene(o.expand);
    if (WantsWindow(o) && !RenderingWithGl()) {
        std::fprintf(stderr,
                     "skewer: no window could be opened on the display (see the log above); use --headless "
                     "to run without one, or --screenshot FILE.png to render offscreen\n");
        return 1;
    }
    auto errors = Content::LoadAll();
    // All warnings and errors are logged before the run stops, so one start shows the whole list.
    for (const auto& w : Content::Warnings()) Log::Warning(w);
    for (const auto& e : errors) Log::Error(e);
    if (!errors.empty()) {
        std::fprintf(stderr, "skewer: content has %zu error(s); run 'skewer --validate' for the list\n", errors.size());
        return 1;
    }
    if (!ChooseLanguage(o)) return 2;
    std::string scene = FirstScene(o);
    if (scene.empty()) {
        std::fprintf(stderr, "skewer: no scene to start (the build list is empty and --scene is not given)\n");
        return 2;
    }
    // Capture and session must both be in place before LoadSceneNow: BeforeBoot puts a replay's
    // save on disk and starts a recording, and the first scene may already depend on either.
    InstallFrameCapture(engine, o, WantsWindow(o));
    session.BeforeBoot(engine, o);
    // A scene that fails to load returns without reaching Finish, so no record file is written and
    // no state line printed.
    if (!engine.LoadSceneNow(scene)) {
        std::fprintf(stderr, "skewer: %s: the scene could not be loaded (see the log above)\n",
                     session.SceneSource(scene).c_str());
        return 2;
    }
    // The calls run from the inside out: first the frames, then Finish with their exit code, then
    // FinishFrameCapture with the code from Finish. Each can turn a success into a failure, and
    // the last value is the exit code of the process.
    return FinishFrameCapture(
        session.Finish(engine, session.drivesLoop() ? session.RunFrames(engine) : RunLoop(engine, o)));
}

}  // namespace app
