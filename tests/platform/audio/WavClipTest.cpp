/*
 * Tests reading WAV files into audio clips, from single files and through the content loader. The
 * helpers assemble file images byte by byte in memory, so each case controls its own header fields
 * and samples. TempDir writes the images to disk, because the loader takes paths, and removes them
 * afterwards. Good files are checked for format and sample values, bad ones for a refusal with a
 * message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/content/Content.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Appends the lowest byte first, whatever the byte order of the machine: 44100 in 4 bytes becomes
// 44 ac 00 00.
void Put(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

/// A canonical RIFF/WAVE file around `data`.
std::string Wav(int format, int channels, int rate, int bits, const std::string& data) {
    std::string s = "RIFF";
    // Counts what follows this field: 4 bytes of WAVE, 24 of the format chunk, 8 of the data
    // chunk's header, then the samples.
    Put(s, static_cast<uint32_t>(36 + data.size()), 4);
    s += "WAVEfmt ";
    Put(s, 16, 4);
    Put(s, static_cast<uint32_t>(format), 2);
    Put(s, static_cast<uint32_t>(channels), 2);
    Put(s, static_cast<uint32_t>(rate), 4);
    // Bytes per second, for example 44100 * 1 * 16 / 8 = 88200. The next field is the size of one
    // frame in bytes.
    Put(s, static_cast<uint32_t>(rate * channels * bits / 8), 4);
    Put(s, static_cast<uint32_t>(channels * bits / 8), 2);
    Put(s, static_cast<uint32_t>(bits), 2);
    s += "data";
    Put(s, static_cast<uint32_t>(data.size()), 4);
    return s + data;
}

std::string Int16(std::initializer_list<int> v) {
    std::string s;
    // Narrowing to 16 bits before widening keeps only the two bytes to be written, so -32768
    // becomes 0x8000 and is stored as 00 80.
    for (int x : v) Put(s, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(x))), 2);
    return s;
}

std::string Float32(std::initializer_list<float> v) {
    std::string s;
    for (float x : v) {
        uint32_t bits;
        // Copies the float's bit pattern, which a cast to an integer would convert to a number
        // instead.
        std::memcpy(&bits, &x, 4);
        Put(s, bits, 4);
    }
    return s;
}

class TempDir {
public:
    TempDir() {
        // A random name keeps test processes running side by side out of each other's folders.
        path = fs::temp_directory_path() / ("skewer-wav-" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    ~TempDir() {
        // With an error code the removal reports failure without throwing, which must not happen
        // in a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path Write(const std::string& name, const std::string& bytes) const {
        fs::create_directories((path / name).parent_path());
        // The stream is a temporary, so the file is flushed and closed before its path is
        // returned.
        std::ofstream(path / name, std::ios::binary) << bytes;
        return path / name;
    }
    fs::path path;
};

}  // namespace

TEST(WavClip, ReadsTheCommonSampleFormats) {
    struct Case {
        const char* what;
        std::string file;
        int rate, channels;
        size_t frames;
        float first, second;  // the first two samples as floats
    };
    // Eight-bit samples are centred on 128, so 0xff gives 127 / 128 = 0.992. Its string is given a
    // length because it contains a zero byte. In the stereo case the second sample is the right
    // channel of the first frame, and four values make two frames.
    const Case cases[] = {
        {"8-bit unsigned", Wav(1, 1, 8000, 8, std::string("\x80\xff\x00\x80", 4)), 8000, 1, 4, 0.0f, 0.992f},
        {"16-bit mono", Wav(1, 1, 44100, 16, Int16({16384, -32768, 0})), 44100, 1, 3, 0.5f, -1.0f},
        {"16-bit stereo", Wav(1, 2, 22050, 16, Int16({16384, -16384, 8192, 0})), 22050, 2, 2, 0.5f, -0.5f},
        {"32-bit float", Wav(3, 1, 48000, 32, Float32({0.25f, -0.75f})), 48000, 1, 2, 0.25f, -0.75f},
    };
    TempDir dir;
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::Load(dir.Write("ok.wav", c.file), error);
        ASSERT_TRUE(clip) << c.what << ": " << error;
        EXPECT_EQ(clip->name, "ok") << c.what;
        EXPECT_EQ(clip->frequency(), c.rate) << c.what;
        EXPECT_EQ(clip->channels(), c.channels) << c.what;
        EXPECT_EQ(clip->samples(), c.frames) << c.what;
        EXPECT_NEAR(clip->length(), static_cast<float>(c.frames) / c.rate, 1e-6) << c.what;
        EXPECT_NEAR(clip->data()[0], c.first, 0.01) << c.what;
        EXPECT_NEAR(clip->data()[1], c.second, 0.01) << c.what;
    }
}

TEST(WavClip, RefusesFilesThatAreNotPlayableClips) {
    std::string good = Wav(1, 1, 44100, 16, Int16({1, 2, 3, 4}));
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The header-only case keeps 20 bytes, which ends just after the format chunk's size field and
    // before its contents.
    const Case cases[] = {
        {"text", "this is not a sound"},
        {"empty file", ""},
        {"header only", good.substr(0, 20)},
        {"no samples", Wav(1, 1, 44100, 16, "")},
        {"six channels", Wav(1, 6, 44100, 16, Int16({0, 0, 0, 0, 0, 0}))},
        {"unknown encoding", Wav(0x55, 1, 44100, 16, Int16({0, 0}))},
    };
    TempDir dir;
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::Load(dir.Write("bad.wav", c.bytes), error);
        EXPECT_FALSE(clip) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    EXPECT_FALSE(AudioClip::Load(dir.path / "missing.wav", error));
    EXPECT_FALSE(error.empty());
}

TEST(WavClip, ContentLoadsClipsByFileNameAndNamesABadOne) {
    Log::SetEcho(false);
    TempDir content, generated;
    content.Write("build.json", R"({"version": "t", "scenes": []})");
    generated.Write("sounds/ping.wav", Wav(1, 1, 44100, 16, Int16({100, 200})));
    // Starts like a WAV file but has no chunks to read.
    generated.Write("sounds/broken.wav", "RIFF....WAVE");
    Engine engine;
    InstallAudio(engine, AudioBackendKind::Recorder);
    Content::SetRoots(content.path, generated.path);
    auto errors = Content::LoadAll();
    // One bad file gives one error and does not keep its neighbour from loading.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken.wav"), std::string::npos) << errors[0];
    AudioClip* ping = AssetRegistry::Get().Find<AudioClip>("ping");
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->samples(), 2u);
    EXPECT_FALSE(AssetRegistry::Get().Find<AudioClip>("broken"));
    // The registry is reached through a global accessor, so the clips are dropped here and not
    // left for other code in the process.
    AssetRegistry::Get().Clear();
}
