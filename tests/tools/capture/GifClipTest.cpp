/*
 * Records a headless run as a GIF, decodes it with a small decoder of its own and checks size,
 * frame count and timing; further runs check that unsuitable requests end with code 2. Decode
 * walks the blocks of the file, SubBlocks joins the pieces of image data and Lzw expands them into
 * palette indices. Broken data raises an exception, which fails the test.
 */
#include <gtest/gtest.h>

#include "SaveTestSupport.h"
#include "platform/core/BuildPaths.h"

namespace fs = std::filesystem;
using savetest::ReadBytes;
using savetest::RunProgram;

namespace {

const std::string kScene = std::string(platform::CheckoutFixturesDir()) + "/core/basic.json";

struct Frame {
    int centiseconds = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> indices;
};

// Low byte first: 0E 01 gives 270. at() throws when the file ends too early.
int U16(const std::string& b, size_t at) { return uint8_t(b.at(at)) | uint8_t(b.at(at + 1)) << 8; }

// Joins runs of a length byte and that many data bytes, up to a length of zero. p ends up just
// past that zero, where the next block starts: 02 AA BB 00 gives two bytes and moves p by four.
std::string SubBlocks(const std::string& b, size_t& p) {
    std::string data;
    while (uint8_t(b.at(p))) {
        const size_t n = uint8_t(b[p]);
        data += b.substr(p + 1, n);
        p += n + 1;
    }
    p++;
    return data;
}

// A decoder written from the file format alone, so that the clip is read as another program would.
std::vector<uint8_t> Lzw(const std::string& data, int minSize) {
    // With a minimum size of 8, clear is 256, end is 257 and the first codes are nine bits wide.
    const int clear = 1 << minSize, end = clear + 1;
    std::vector<std::vector<uint8_t>> dict;
    std::vector<uint8_t> out, prev;
    int size = minSize + 1;
    uint32_t acc = 0;
    int bits = 0;
    size_t i = 0;
    for (;;) {
        while (bits < size) {
            if (i >= data.size()) throw std::runtime_error("the image data ends without its end code");
            // Codes are packed from the lowest bit up, so a new byte goes in above the bits still
            // waiting.
            acc |= uint32_t(uint8_t(data[i++])) << bits;
            bits += 8;
        }
        const int code = int(acc & ((1u << size) - 1));
        acc >>= size;
        bits -= size;
        if (code == clear) {
            // The two extra empty entries stand in for the clear and end codes, so that a code is
            // its own index in the table.
            dict.assign(size_t(clear) + 2, {});
            for (int k = 0; k < clear; ++k) dict[k] = {uint8_t(k)};
            size = minSize + 1;
            prev.clear();
            continue;
        }
        if (code == end) return out;
        std::vector<uint8_t> entry;
        // A code equal to the table's size names the entry that is about to be added below: the
        // previous string plus its own first index. With prev {7} it stands for {7, 7}.
        if (code < int(dict.size())) entry = dict[code];
        else if (code == int(dict.size()) && !prev.empty()) entry = prev, entry.push_back(prev[0]);
        else throw std::runtime_error("a code beyond the table");
        out.insert(out.end(), entry.begin(), entry.end());
        // The first code after a clear has no string before it, so it adds no entry.
        if (!prev.empty()) {
            prev.push_back(entry[0]);
            dict.push_back(prev);
        }
        prev = entry;
        // Codes widen as soon as the table fills the current width, from nine to ten bits at 512
        // entries, and stop at twelve.
        if (int(dict.size()) == (1 << size) && size < 12) size++;
    }
}

std::vector<Frame> Decode(const std::string& b, int& width, int& height) {
    if (b.substr(0, 6) != "GIF89a") throw std::runtime_error("not a GIF89a file");
    width = U16(b, 6);
    height = U16(b, 8);
    // Six bytes of signature and seven of screen description. A shared palette is not skipped, so
    // the blocks must start right here.
    size_t p = 13;
    std::vector<Frame> frames;
    int delay = 0;
    for (;;) {
        const uint8_t c = uint8_t(b.at(p++));
        if (c == 0x3b) return frames;
        if (c == 0x21) {
            // p is at the label, with a size byte and a flags byte before the delay. The delay is
            // kept for the image that follows.
            if (uint8_t(b.at(p)) == 0xf9) delay = U16(b, p + 3);
            p++;
            SubBlocks(b, p);
            continue;
        }
        if (c != 0x2c) throw std::runtime_error("an unknown block");
        Frame f;
        f.centiseconds = delay;
        // p is just past the separator, so four bytes of left and top position come before the
        // size.
        f.width = U16(b, p + 4);
        f.height = U16(b, p + 6);
        const uint8_t flags = uint8_t(b.at(p + 8));
        p += 9;
        if (!(flags & 0x80)) throw std::runtime_error("a frame without its own palette");
        // The low three flag bits give the palette's size: 7 means 256 colours of three bytes, so
        // 768 bytes are skipped.
        p += 3u * (2u << (flags & 7));
        const int minSize = uint8_t(b.at(p++));
        f.indices = Lzw(SubBlocks(b, p), minSize);
        frames.push_back(std::move(f));
    }
}

}  // namespace

TEST(GifClip, AHeadlessRunIsRecordedAtMostFifteenFramesASecondInItsOwnTime) {
    savetest::TempDir dir;
    const fs::path clip = dir.path() / "clip.gif";
    auto run = RunProgram({SKEWER_GAME, "--headless", "--scene", kScene, "--frames", "60", "--fps", "60", "--gif",
                           clip.string(), "--data-dir", (dir.path() / "data").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int w = 0, h = 0;
    std::vector<Frame> frames = Decode(ReadBytes(clip), w, h);
    EXPECT_EQ(w, 270);  // half the 540 x 960 screen, the new game's screenshotResolution
    EXPECT_EQ(h, 480);
    // Sixty frames at 60 a second last one second, which makes about fifteen pictures; the bounds
    // allow one either way.
    ASSERT_GE(frames.size(), 14u);
    EXPECT_LE(frames.size(), 16u);
    int total = 0;
    for (const Frame& f : frames) {
        EXPECT_EQ(f.indices.size(), size_t(w) * h);
        // A fifteenth of a second is 6.67 hundredths, but a GIF stores whole hundredths, so the
        // exact length is judged on the sum below.
        EXPECT_GE(f.centiseconds, 6);
        total += f.centiseconds;
    }
    EXPECT_NEAR(total, 100, 7);
}

TEST(GifClip, AWindowRunOrAnotherKindOfFileIsRefused) {
    savetest::TempDir dir;
    // The cases are a run without --headless, a name ending in .png, and a file called just .gif,
    // which std::filesystem treats as having no extension.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--scene", kScene, "--gif", (dir.path() / "a.gif").string()},
             {"--headless", "--frames", "2", "--gif", (dir.path() / "a.png").string()},
             {"--headless", "--frames", "2", "--gif", dir.path().string() + "/.gif"}}) {
        std::vector<std::string> argv = {SKEWER_GAME};
        argv.insert(argv.end(), args.begin(), args.end());
        auto run = RunProgram(argv);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("--gif"), std::string::npos) << run.err;
    }
}
