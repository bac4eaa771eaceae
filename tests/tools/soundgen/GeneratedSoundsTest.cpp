/*
 * Loads the generated WAV files through AudioClip, as named by a fixed list of effects plus the
 * music, and judges them by numbers instead of by ear. Measure reduces a clip to its peak and its
 * average loudness; the tests add limits on length and on the samples at both ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/audio/AudioClip.h"
#include "platform/core/BuildPaths.h"

using platform::AudioClip;
namespace fs = std::filesystem;

namespace {

/// Every sound the game plays by name, and the music loop.
const char* const kRegistry[] = {
    "mousedown", "buy",    "nailgun", "nail-hit-body", "headshot",       "nail-hit-wall", "nail-hit-wall-body",
    "explosion", "finish", "coin",    "extracoins",    "unlockprogress", "unlockweapon"};

fs::path SoundFile(const std::string& name) {
    return fs::path(platform::CheckoutGeneratedDir()) / "sounds" / (name + ".wav");
}

struct Level {
    float peak = 0, rms = 0;
};

// peak is the largest absolute sample and rms the root of the mean square, summed in double so
// that long clips don't lose small terms. A constant 0.5 gives 0.5 for both, while one lone spike
// gives a high peak and an rms near 0, which is why both are tested.
Level Measure(const AudioClip& c) {
    Level l;
    double sum = 0;
    for (float s : c.data()) {
        l.peak = std::max(l.peak, std::abs(s));
        sum += static_cast<double>(s) * s;
    }
    l.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(c.data().size())));
    return l;
}

}  // namespace

TEST(GeneratedSounds, EveryRegistryNameIsAnAudibleClip) {
    for (const char* name : kRegistry) {
        std::string error;
        auto clip = AudioClip::Load(SoundFile(name), error);
        ASSERT_TRUE(clip) << name << ": " << error;
        EXPECT_EQ(clip->name, name);
        EXPECT_GE(clip->length(), 0.05f) << name;
        EXPECT_LE(clip->length(), 3.0f) << name << ": an effect, not music";
        Level l = Measure(*clip);
        EXPECT_GT(l.peak, 0.5f) << name;
        EXPECT_GT(l.rms, 0.02f) << name;
        EXPECT_LE(l.peak, 1.0f) << name;
        // Starting and ending at rest: no click when an effect starts or is cut at its end.
        EXPECT_LT(std::abs(clip->data().front()), 0.02f) << name;
        EXPECT_LT(std::abs(clip->data().back()), 0.02f) << name;
    }
}

TEST(GeneratedSounds, TheMusicIsALongSeamlessLoop) {
    std::string error;
    auto bgm = AudioClip::Load(SoundFile("bgm"), error);
    ASSERT_TRUE(bgm) << error;
    EXPECT_GE(bgm->length(), 4.0f);
    Level l = Measure(*bgm);
    EXPECT_GT(l.rms, 0.02f);
    EXPECT_LT(l.peak, 0.8f) << "music sits below the effects";
    // When the loop repeats, the last sample is followed by the first, so a jump between them
    // would be heard as a click.
    EXPECT_LT(std::abs(bgm->data().back() - bgm->data().front()), 0.02f);
    // Sound all the way through: no second of the loop is silent.
    const size_t second = static_cast<size_t>(bgm->frequency());
    // Walks through whole seconds only. At 4.5 seconds' worth of samples it checks windows 0 to 3
    // and leaves the last half unmeasured.
    for (size_t start = 0; start + second <= bgm->data().size(); start += second) {
        float peak = 0;
        for (size_t i = start; i < start + second; ++i) peak = std::max(peak, std::abs(bgm->data()[i]));
        EXPECT_GT(peak, 0.1f) << "second " << start / second;
    }
}
