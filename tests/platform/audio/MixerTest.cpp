/*
 * Tests the mixer on its own, without an engine or a device. Voices are started on numbered
 * channels, where a channel's pitch and volume apply to its voices, and time passes either by
 * mixing output frames or by advancing a number of seconds. Samples are short constants or ramps,
 * so expected output can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/Mixer.h"

using platform::Mixer;
using platform::PcmData;

namespace {

// Fills frames times channels samples, since samples are stored interleaved and one frame holds
// one sample per channel.
std::shared_ptr<const PcmData> Constant(float value, size_t frames, int rate = 1000, int channels = 1) {
    auto d = std::make_shared<PcmData>();
    d->sampleRate = rate;
    d->channels = channels;
    d->samples.assign(frames * static_cast<size_t>(channels), value);
    return d;
}

/// Output frames a one-shot lasts, mixed one frame at a time.
int FramesUntilSilent(Mixer& m, Mixer::VoiceId v) {
    float out[2];
    int n = 0;
    // The upper bound ends the loop for a voice that would never finish, so the test fails instead
    // of hanging.
    while (m.IsPlaying(v) && n < 100000) {
        m.Mix(out, 1);
        ++n;
    }
    return n;
}

}  // namespace

TEST(Mixer, PitchAndRatesDecideHowLongAVoiceLasts) {
    struct Case {
        float pitch;
        int clipRate;
        int expectedFrames;  // of a 100-frame clip, at an output rate of 1000
    };
    // A voice moves through its clip by pitch times clip rate over output rate for each output
    // frame. At pitch 1.5 and rate 2000 that is 3 clip frames, so 100 frames last 33.3, rounded up
    // to 34.
    for (const Case& c :
         {Case{1, 1000, 100}, Case{2, 1000, 50}, Case{0.5f, 1000, 200}, Case{1, 500, 200}, Case{1.5f, 2000, 34}}) {
        Mixer m(1000);
        m.SetChannel(1, c.pitch, 1);
        Mixer::VoiceId v = m.Play(1, Constant(0.5f, 100, c.clipRate), "c");
        EXPECT_NEAR(FramesUntilSilent(m, v), c.expectedFrames, 1) << "pitch " << c.pitch << " rate " << c.clipRate;
    }
}

TEST(Mixer, AdvanceEndsVoicesLikeMixing) {
    Mixer m(48000);
    m.SetChannel(1, 2, 1);
    Mixer::VoiceId v = m.Play(1, Constant(0.5f, 1000), "c");  // 1 s at pitch 1
    // Pitch 2 halves the one-second clip to 0.5 s, and the two advances stop at 0.49 s and 0.51 s,
    // on either side of the end.
    m.Advance(0.49);
    EXPECT_TRUE(m.IsPlaying(v));
    m.Advance(0.02);
    EXPECT_FALSE(m.IsPlaying(v));
}

TEST(Mixer, GainIsChannelVolumeTimesVoiceScaleTimesMaster) {
    Mixer m(1000);
    m.SetMasterVolume(0.8f);
    m.SetChannel(1, 1, 0.5f);
    m.Play(1, Constant(0.5f, 10), "mono", 0.5f);
    auto stereo = std::make_shared<PcmData>();
    stereo->sampleRate = 1000;
    stereo->channels = 2;
    for (int i = 0; i < 10; ++i) stereo->samples.insert(stereo->samples.end(), {0.5f, -0.25f});
    m.SetChannel(2, 1, 1);
    m.Play(2, stereo, "stereo");
    float out[2];
    m.Mix(out, 1);
    // The mono voice adds 0.1 to both sides. The stereo one adds 0.4 on the left and -0.2 on the
    // right, giving 0.5 and -0.1.
    EXPECT_NEAR(out[0], 0.5f * 0.5f * 0.5f * 0.8f + 0.5f * 0.8f, 1e-6);
    EXPECT_NEAR(out[1], 0.5f * 0.5f * 0.5f * 0.8f - 0.25f * 0.8f, 1e-6);
}

TEST(Mixer, ChannelValuesReachVoicesAlreadySounding) {
    Mixer m(1000);
    m.SetChannel(7, 1.2f, 0.5f);
    m.Play(7, Constant(1, 100), "first");
    m.SetChannel(7, 0.8f, 0.25f);
    m.Play(7, Constant(1, 100), "second");
    auto voices = m.Voices();
    ASSERT_EQ(voices.size(), 2u);
    for (const auto& v : voices) {
        EXPECT_FLOAT_EQ(v.pitch, 0.8f) << v.clipName;
        EXPECT_FLOAT_EQ(v.volume, 0.25f) << v.clipName;
    }
    float out[2];
    m.Mix(out, 1);
    EXPECT_NEAR(out[0], 0.5f, 1e-6);  // both voices at the latest volume
}

TEST(Mixer, SumsAreClippedToFullScale) {
    Mixer m(1000);
    // Four voices at 0.9 would sum to 3.6.
    for (int i = 0; i < 4; ++i) m.Play(1, Constant(0.9f, 10), "loud");
    float out[2];
    m.Mix(out, 1);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
}

TEST(Mixer, InterpolatesBetweenFramesAtLowPitch) {
    auto ramp = std::make_shared<PcmData>();
    ramp->sampleRate = 1000;
    ramp->samples = {0, 1, 0, 0};
    Mixer m(1000);
    m.SetChannel(1, 0.5f, 1);
    m.Play(1, ramp, "ramp");
    float out[6];
    // At half pitch the three output frames read clip positions 0, 0.5 and 1. The middle one falls
    // between samples 0 and 1 and must give 0.5. Even indexes of the output are the left channel.
    m.Mix(out, 3);
    EXPECT_NEAR(out[0], 0.0f, 1e-6);
    EXPECT_NEAR(out[2], 0.5f, 1e-6);
    EXPECT_NEAR(out[4], 1.0f, 1e-6);
}

TEST(Mixer, LoopsWrapUntilStopped) {
    Mixer m(1000);
    Mixer::VoiceId v = m.Play(1, Constant(0.5f, 10), "loop", 1, true);
    std::vector<float> out(2 * 1000);
    // 1000 output frames take the 10-frame clip round a hundred times.
    m.Mix(out.data(), 1000);
    EXPECT_TRUE(m.IsPlaying(v));
    EXPECT_NEAR(out.back(), 0.5f, 1e-6);
    auto voices = m.Voices();
    ASSERT_EQ(voices.size(), 1u);
    // The position is in seconds within the clip, which is 0.01 s long, and does not grow with
    // each round.
    EXPECT_LT(voices[0].position, 0.01);
    m.Stop(v);
    EXPECT_FALSE(m.IsPlaying(v));
}

TEST(Mixer, OutOfRangeValuesAreClamped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float pitch, volume, expectPitch, expectVolume;
    };
    // A pitch that is not a number becomes 1, the normal speed, while such a volume becomes 0,
    // which is silence.
    for (const Case& c :
         {Case{nan, nan, 1, 0}, Case{-1, -1, 0, 0}, Case{10, 2, Mixer::kMaxPitch, 1}, Case{1.3f, 0.4f, 1.3f, 0.4f}}) {
        Mixer m(1000);
        m.SetChannel(1, c.pitch, c.volume);
        m.Play(1, Constant(0.5f, 10), "c");
        auto v = m.Voices();
        ASSERT_EQ(v.size(), 1u);
        EXPECT_FLOAT_EQ(v[0].pitch, c.expectPitch) << c.pitch;
        EXPECT_FLOAT_EQ(v[0].volume, c.expectVolume) << c.volume;
    }
}

TEST(Mixer, ARunawayOfOneShotsDropsTheOldestOneShotNotTheMusic) {
    // The second argument limits the mixer to three voices, so starting the fourth has to push one
    // out. The music is the oldest but loops, so the choice falls on the first one-shot.
    Mixer m(1000, 3);
    Mixer::VoiceId music = m.Play(1, Constant(0.1f, 10), "music", 1, true);
    Mixer::VoiceId a = m.Play(2, Constant(0.1f, 10), "a");
    Mixer::VoiceId b = m.Play(2, Constant(0.1f, 10), "b");
    Mixer::VoiceId c = m.Play(2, Constant(0.1f, 10), "c");
    EXPECT_TRUE(m.IsPlaying(music));
    EXPECT_FALSE(m.IsPlaying(a));
    EXPECT_TRUE(m.IsPlaying(b));
    EXPECT_TRUE(m.IsPlaying(c));
}

TEST(Mixer, NothingToPlayGivesNoVoice) {
    Mixer m(1000);
    // Id 0 means that no voice was started.
    EXPECT_EQ(m.Play(1, nullptr, "null"), 0u);
    EXPECT_EQ(m.Play(1, Constant(0.5f, 0), "empty"), 0u);
    EXPECT_EQ(m.Play(1, Constant(0.5f, 4, 1000, 6), "six channels"), 0u);
    EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(Mixer, RemovingAChannelStopsOnlyItsVoices) {
    Mixer m(1000);
    m.Play(1, Constant(0.5f, 10), "one");
    m.Play(2, Constant(0.5f, 10), "two");
    m.RemoveChannel(1);
    EXPECT_EQ(m.VoiceCount(1), 0u);
    EXPECT_EQ(m.VoiceCount(2), 1u);
}
