#include "app/FrameCapture.h"

#include <fmt/format.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "app/Runner.h"
#include "game/GameData.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/GifEncoder.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Screen.h"

namespace fs = std::filesystem;

namespace app {
namespace {

bool failed = false;

constexpr double kGifFrameSeconds = 1.0 / 15.0;

// Pictures and clips are the save's screenshotResolution in quarters of the screen (the new
// game's 2 is half the screen, which keeps ten seconds of play well under 10 MB); out-of-range
// values take 2.
int CaptureQuarters() {
    const int r = GameData::screenshotResolution;
    return r >= 1 && r <= 4 ? r : 2;
}

glm::ivec2 CaptureSize(glm::ivec2 screen) {
    const int q = CaptureQuarters();
    return glm::ivec2(std::max(1, screen.x * q / 4), std::max(1, screen.y * q / 4));
}

// Takes at most 15 frames a second of game time from the frames drawn, each shown for as long as
// the game ran until the next one, in whole centiseconds that add up to the run's own time.
class GifRecorder {
public:
    void Take() {
        const double now = platform::Time::unscaledTime();
        if (taken_ > 0 && now < lastTaken_ + kGifFrameSeconds - 1e-6) return;
        std::vector<uint8_t> rgba;
        glm::ivec2 size;
        std::string error;
        if (!platform::ReadLastFrame(rgba, size, error)) return;
        if (!encoder_) {
            out_ = CaptureSize(size);
            encoder_ = std::make_unique<platform::GifEncoder>(out_.x, out_.y);
        }
        if (taken_ > 0) AddPending(now);
        pending_ = platform::ScaleRgba(rgba, size.x, size.y, out_.x, out_.y);
        lastTaken_ = now;
        taken_++;
    }
    /// The clip with its last frame, or empty when nothing was drawn.
    std::string Finish() {
        if (!encoder_) return {};
        AddPending(lastTaken_ + kGifFrameSeconds);
        return encoder_->Finish();
    }

private:
    void AddPending(double now) {
        const double shownUntil = now * 100.0;
        const int cs = std::max(1, int(std::lround(shownUntil - centisecondsWritten_)));
        centisecondsWritten_ += cs;
        encoder_->AddFrame(pending_.data(), cs);
    }

    std::unique_ptr<platform::GifEncoder> encoder_;
    std::vector<uint8_t> pending_;
    glm::ivec2 out_{0};
    double lastTaken_ = 0;
    double centisecondsWritten_ = -1;
    int taken_ = 0;
};

class GifCaptureSystem : public platform::EngineSystem {
public:
    void Render() override { recorder.Take(); }
    GifRecorder recorder;
};

// In the window F9 starts a clip and F9 again writes it to the data folder, numbered by the save's
// gifNumber. A clip is cut at a minute, so that a forgotten recording cannot fill the memory.
class WindowClipSystem : public platform::EngineSystem {
public:
    void Render() override {
        using platform::Input;
        const bool toggle = Input::GetKeyDown(platform::Key::F9);
        if (!recorder_ && toggle) {
            recorder_ = std::make_unique<GifRecorder>();
            startedAt_ = platform::Time::unscaledTime();
            platform::Log::Debug("GIF recording started (F9 stops it)");
        } else if (recorder_ && (toggle || platform::Time::unscaledTime() - startedAt_ > 60.0)) {
            Save();
        }
        if (recorder_) recorder_->Take();
    }

private:
    void Save() {
        std::string bytes = recorder_->Finish();
        recorder_.reset();
        if (bytes.empty()) return;
        const fs::path file =
            platform::Application::persistentDataPath() / "gifs" / fmt::format("skewer-{:04}.gif", GameData::gifNumber);
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (std::string error = platform::WriteFileAtomic(file, bytes); !error.empty()) {
            platform::Log::Warning("GIF not saved: " + error);
            return;
        }
        platform::Log::Debug("GIF saved to " + file.string());
        GameData::gifNumber++;
        GameData::SaveGameData();
    }

    std::unique_ptr<GifRecorder> recorder_;
    double startedAt_ = 0;
};

// F12 in the window.
class WindowScreenshotSystem : public platform::EngineSystem {
public:
    void Render() override {
        if (platform::Input::GetKeyDown(platform::Key::F12)) SaveNumberedScreenshot();
    }
};

GifCaptureSystem* gif = nullptr;
fs::path gifFile;

bool WindowRun(const RunOptions& o) {
    return !o.headless && o.screenshot.empty() && !o.frames && !o.autoplay && o.replay.empty();
}

// The image library reports no failed write (a full disk leaves a cut-off file and success), so
// each frame is written beside its name, checked whole, and only then given its name.
std::string WriteFrame(const fs::path& png) {
    fs::path part = png;
    part += ".part";
    std::string error;
    std::error_code ec;
    if (!platform::SaveScreenshot(part, error)) return error;
    std::optional<std::string> bytes = platform::ReadFile(part, &error);
    static const std::string kEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    if (!bytes || bytes->size() < kEnd.size() || bytes->compare(bytes->size() - kEnd.size(), kEnd.size(), kEnd) != 0) {
        fs::remove(part, ec);
        return bytes ? "the image came out incomplete (is the disk full?)" : error;
    }
    fs::rename(part, png, ec);
    return ec ? "cannot name it " + png.string() + ": " + ec.message() : std::string();
}

// Runs after the renderer (systems take their phases in the order they were added), so the frame
// it reads is the one just drawn.
class FrameCaptureSystem : public platform::EngineSystem {
public:
    FrameCaptureSystem(fs::path folder, int every) : folder_(std::move(folder)), every_(every) {}

    void Render() override {
        if (failed) return;
        const int frame = platform::Time::frameCount();
        if (frame % every_ != 0) return;
        const fs::path png = folder_ / fmt::format("frame-{:06}.png", frame);
        if (std::string error = WriteFrame(png); !error.empty()) {
            std::fprintf(stderr, "skewer: --capture %s: frame %d not written: %s; the strip stops here\n",
                         folder_.c_str(), frame, error.c_str());
            failed = true;
        }
    }

private:
    fs::path folder_;
    int every_;
};

}  // namespace

std::optional<int> CheckCaptureOptions(const RunOptions& o) {
    if (!o.gif.empty()) {
        if (WindowRun(o)) {
            std::fprintf(stderr,
                         "skewer: --gif %s: records runs without a window (--frames, --autoplay, --replay); in the "
                         "window F9 starts and stops a clip\n",
                         o.gif.c_str());
            return 2;
        }
        if (o.gif.extension() != ".gif") {
            std::fprintf(stderr, "skewer: --gif %s: the file name must end in .gif\n", o.gif.c_str());
            return 2;
        }
        std::error_code ec;
        if (fs::exists(o.gif, ec))
            if (std::string e = platform::CheckRegularFile(o.gif); !e.empty()) {
                std::fprintf(stderr, "skewer: --gif %s: cannot write over it: %s\n", o.gif.c_str(), e.c_str());
                return 2;
            }
    }
    if (o.capture.empty()) {
        if (o.every != 1) {
            std::fprintf(stderr, "skewer: --every %d: it says which frames --capture DIR writes; give --capture\n",
                         o.every);
            return 2;
        }
        return std::nullopt;
    }
    if (WindowRun(o)) {
        std::fprintf(stderr,
                     "skewer: --capture %s: frame strips are taken from runs without a window "
                     "(--headless, --frames, --autoplay, --replay)\n",
                     o.capture.c_str());
        return 2;
    }
    std::error_code ec;
    fs::create_directories(o.capture, ec);
    if (ec || !fs::is_directory(o.capture, ec)) {
        std::fprintf(stderr, "skewer: --capture %s: not a folder that can be written to (%s)\n", o.capture.c_str(),
                     ec ? ec.message().c_str() : "a file of that name is in the way");
        return 2;
    }
    return std::nullopt;
}

bool CaptureDraws(const RunOptions& o) { return !o.capture.empty() || !o.gif.empty(); }

void InstallFrameCapture(platform::Engine& engine, const RunOptions& o, bool window) {
    failed = false;
    gif = nullptr;
    gifFile = o.gif;
    if (!o.gif.empty()) gif = engine.AddSystem(std::make_unique<GifCaptureSystem>());
    if (window) {
        engine.AddSystem(std::make_unique<WindowClipSystem>());
        engine.AddSystem(std::make_unique<WindowScreenshotSystem>());
    }
    if (o.capture.empty()) return;
    if (!platform::RenderingWithGl())
        platform::Log::Warning("--capture: the renderer runs without GL here, so no frame can be written");
    engine.AddSystem(std::make_unique<FrameCaptureSystem>(o.capture, o.every));
}

std::optional<fs::path> SaveNumberedScreenshot() {
    std::vector<uint8_t> rgba;
    glm::ivec2 size;
    std::string error;
    if (!platform::ReadLastFrame(rgba, size, error)) {
        platform::Log::Warning("Screenshot not saved: " + error);
        return std::nullopt;
    }
    const glm::ivec2 out = CaptureSize(size);
    if (out != size) rgba = platform::ScaleRgba(rgba, size.x, size.y, out.x, out.y);
    const fs::path file = platform::Application::persistentDataPath() / "screenshots" /
                          fmt::format("skewer-{:04}.png", GameData::screenshotNumber);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (error = platform::WritePngFile(file, rgba, out); !error.empty()) {
        platform::Log::Warning("Screenshot not saved: " + error);
        return std::nullopt;
    }
    platform::Log::Debug("Screenshot saved to " + file.string());
    // A full number wraps instead of overflowing; a later picture may then replace an old one.
    GameData::screenshotNumber = GameData::screenshotNumber == INT32_MAX ? 0 : GameData::screenshotNumber + 1;
    GameData::SaveGameData();
    return file;
}

int FinishFrameCapture(int code) {
    if (gif) {
        std::string bytes = gif->recorder.Finish();
        gif = nullptr;
        std::string error = bytes.empty() ? "no frame was drawn" : platform::WriteFileAtomic(gifFile, bytes);
        if (!error.empty()) {
            std::fprintf(stderr, "skewer: --gif %s: %s\n", gifFile.c_str(), error.c_str());
            return 1;
        }
    }
    return failed ? 1 : code;
}

}  // namespace app
