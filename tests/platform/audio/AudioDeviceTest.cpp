#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "AudioTestSupport.h"

using namespace platform;
namespace fs = std::filesystem;

// These start the SDL audio device with a driver chosen per case; each test runs in its own
// process under CTest, so the environment they set stays theirs.

TEST(AudioDevice, NoDeviceIsASilentNormalState) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Log::SetEcho(false);
    Log::ClearHistory();
    Time::SetSimulatedRealtime(true);
    {
        Engine engine;
        InstallAudio(engine, AudioBackendKind::Device);
        EXPECT_EQ(Audio::backend(), AudioBackendKind::Device);
        EXPECT_FALSE(Audio::deviceOpen());
        bool said = false;
        for (const auto& m : Log::History()) {
            EXPECT_NE(m.type, LogType::Error) << m.text;
            EXPECT_NE(m.type, LogType::Exception) << m.text;
            said |= m.text.find("runs silent") != std::string::npos;
        }
        EXPECT_TRUE(said);

        // Sources still work: their voices run their course on the frame clock.
        auto clip = AudioClip::FromSamples("c", 1000, 1, std::vector<float>(100, 0.5f));
        auto* go = GameObject::Create("Sfx");
        auto* s = go->AddComponent<AudioSource>();
        s->PlayOneShot(clip.get());
        EXPECT_EQ(Audio::Sounding().size(), 1u);
        for (int i = 0; i < 10; ++i) engine.RunFrame(1.0f / 60);
        EXPECT_TRUE(Audio::Sounding().empty());
        EXPECT_TRUE(Audio::Played().empty()) << "the device backend keeps no record";
    }
    Time::SetSimulatedRealtime(false);
}

TEST(AudioDevice, TheDeviceReceivesTheMix) {
    const fs::path out =
        fs::temp_directory_path() / ("skewer-audio-" + std::to_string(std::random_device{}()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);  // about ten times real time
    Log::SetEcho(false);
    {
        Engine engine;
        InstallAudio(engine, AudioBackendKind::Device);
        ASSERT_TRUE(Audio::deviceOpen());
        auto music = AudioClip::FromSamples("hum", 1000, 1, std::vector<float>(1000, 0.5f));
        auto* go = GameObject::Create("Music");
        go->SetActive(false);
        auto* s = go->AddComponent<AudioSource>();
        s->clip = music.get();
        s->loop = true;
        s->volume = 0.5f;
        go->SetActive(true);
        // Wait (bounded) for enough of the stream to have been written.
        for (int i = 0; i < 500; ++i) {
            std::error_code ec;
            if (fs::exists(out, ec) && fs::file_size(out, ec) > 64 * 1024) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::ifstream in(out, std::ios::binary);
    std::vector<float> samples;
    float f;
    while (in.read(reinterpret_cast<char*>(&f), sizeof f)) samples.push_back(f);
    std::error_code ec;
    fs::remove(out, ec);
    ASSERT_GT(samples.size(), 1000u);
    // The hum at half volume, on both channels, somewhere in what was written.
    size_t hum = 0;
    for (size_t i = 0; i + 1 < samples.size(); i += 2)
        if (std::abs(samples[i] - 0.25f) < 1e-4 && std::abs(samples[i + 1] - 0.25f) < 1e-4) ++hum;
    EXPECT_GT(hum, samples.size() / 4);
}
