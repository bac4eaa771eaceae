/*
 * Checks that WritePngFile stores pixels without loss and that a failed write returns a reason and
 * leaves the earlier file alone. Each test works in its own temporary directory, made in SetUp and
 * removed in TearDown. Noise supplies the pixels: a tiny image for the round trip through
 * SDL_image, and a large one that has to overrun a lowered file size limit. That limit and the
 * signal handling belong to the whole process, so the test puts both back before it checks the
 * results.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>

#include "platform/core/Files.h"
#include "platform/render/Screen.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

class PngWrite : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable string
        // and is copied to dir only afterwards.
        std::string pattern = (fs::temp_directory_path() / "skewer-png-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// Noise does not compress, so the file is about as large as the pixels.
std::vector<uint8_t> Noise(glm::ivec2 size) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size.x * size.y * 4));
    uint32_t x = 12345;
    for (auto& b : rgba) {
        // Unsigned arithmetic wraps at 32 bits by definition, and the fixed seed gives the same
        // bytes on every run. The top byte is used because the low bits of such a generator repeat
        // after short periods.
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return rgba;
}

}  // namespace

TEST_F(PngWrite, TheImageReadsBackPixelForPixel) {
    const glm::ivec2 size{3, 2};
    std::vector<uint8_t> rgba = Noise(size);
    fs::path png = dir / "shot.png";
    ASSERT_EQ(WritePngFile(png, rgba, size), "");
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba32 = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba32, nullptr);
    EXPECT_EQ(rgba32->w, size.x);
    EXPECT_EQ(rgba32->h, size.y);
    // Rows are compared one at a time because SDL may pad them: a row holds 3 * 4 = 12 bytes of
    // pixels, but pitch may be larger.
    for (int y = 0; y < size.y; ++y)
        EXPECT_EQ(0, std::memcmp(static_cast<uint8_t*>(rgba32->pixels) + y * rgba32->pitch,
                                 rgba.data() + y * size.x * 4, static_cast<size_t>(size.x) * 4))
            << "row " << y;
    SDL_FreeSurface(rgba32);
}

TEST_F(PngWrite, AWriteThatFailsSaysWhyAndKeepsTheOldFile) {
    fs::path png = dir / "shot.png";
    { std::ofstream(png) << "old"; }
    fs::create_symlink("/dev/null", dir / "device.png");
    const glm::ivec2 size{256, 256};
    const std::vector<uint8_t> rgba = Noise(size);
    EXPECT_NE(WritePngFile(dir / "device.png", rgba, size).find("is not a file (it is a character device)"),
              std::string::npos);
    EXPECT_NE(WritePngFile(png, {}, size).find("no image to write"), std::string::npos);

    // A file size limit fails the write the way a full disk does.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Copying the old limits keeps the hard limit, so the soft one can be raised again afterwards.
    // The noise holds 256 * 256 * 4 = 262144 bytes, sixteen times the 16384 allowed.
    rlimit small = old;
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error = WritePngFile(png, rgba, size);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_NE(error.find(png.string()), std::string::npos) << error;
    EXPECT_EQ(ReadFile(png), "old");
}
