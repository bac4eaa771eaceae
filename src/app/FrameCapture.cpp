#include "app/FrameCapture.h"

#include <fmt/format.h>

#include <cstdio>
#include <memory>

#include "app/Runner.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/RenderModule.h"

namespace fs = std::filesystem;

namespace app {
namespace {

bool failed = false;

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

bool CaptureDraws(const RunOptions& o) { return !o.capture.empty(); }

void InstallFrameCapture(platform::Engine& engine, const RunOptions& o) {
    failed = false;
    if (o.capture.empty()) return;
    if (!platform::RenderingWithGl())
        platform::Log::Warning("--capture: the renderer runs without GL here, so no frame can be written");
    engine.AddSystem(std::make_unique<FrameCaptureSystem>(o.capture, o.every));
}

int FinishFrameCapture(int code) { return failed ? 1 : code; }

}  // namespace app
