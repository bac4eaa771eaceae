/*
 * Checks the vibration calls by two traces: Record lists the calls made, and Pulses lists the
 * pulses that were started, with their times. The calls are static and act on whichever engine has
 * vibration installed, so the fixture builds an engine first and the tests outside the fixture
 * show what happens without one. Pulses after the first come due as frames run, so the timing
 * tests drive the engine frame by frame on simulated time.
 */
#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/sdk/SdkModule.h"
#include "platform/sdk/Vibration.h"
#include "platform/sdk/VibrationInstall.h"

using namespace platform;

namespace {

// Gives a test a fresh engine with vibration installed and a simulated clock. Engine, clock and
// platform are reached through statics, so TearDown has to put them back.
class VibrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // Simulated time makes the clock follow the frame lengths passed to RunFrame, so pulse
        // times can be checked to a microsecond however slow the machine is.
        Time::SetSimulatedRealtime(true);
        engine = std::make_unique<Engine>();
        InstallVibration(*engine);
    }
    void TearDown() override {
        // The engine goes first, while the clock and platform it ran with are still in force.
        engine.reset();
        Application::SetPlatform(RuntimePlatform::LinuxPlayer);
        Time::SetSimulatedRealtime(false);
    }
    std::unique_ptr<Engine> engine;
};

}  // namespace

TEST_F(VibrationTest, TheThreePatternsVibrateOnlyOnAMobileDevice) {
    struct Pattern {
        const char* name;
        void (*play)();
        // Alternating waits and pulses in milliseconds, starting with a wait. {0, 50, 50, 50}
        // means no wait, 50 on, 50 off, 50 on.
        std::vector<int> offOn;
    };
    const Pattern patterns[] = {
        {"Pop", &Vibration::Pop, {0, 50}},
        {"Peek", &Vibration::Peek, {0, 100}},
        {"Nope", &Vibration::Nope, {0, 50, 50, 50}},
    };
    struct Where {
        RuntimePlatform platform;
        bool vibrates;
    };
    for (const Where& w : {Where{RuntimePlatform::Android, true}, Where{RuntimePlatform::IPhonePlayer, true},
                           Where{RuntimePlatform::LinuxPlayer, false}, Where{RuntimePlatform::WindowsEditor, false},
                           Where{RuntimePlatform::OSXPlayer, false}}) {
        Application::SetPlatform(w.platform);
        for (const Pattern& p : patterns) {
            // Empties the record so that the single entry expected below belongs to this pattern
            // on this platform. The call is recorded on desktop too; only the vibrated flag
            // differs.
            Vibration::ClearRecord();
            p.play();
            ASSERT_EQ(Vibration::Record().size(), 1u);
            const VibrationCall& c = Vibration::Record()[0];
            EXPECT_EQ(c.operation, p.name);
            EXPECT_EQ(c.pattern, p.offOn) << p.name;
            EXPECT_EQ(c.repeat, -1) << p.name << " plays once";
            EXPECT_EQ(c.vibrated, w.vibrates) << p.name << " on " << ToString(w.platform);
        }
    }
}

TEST_F(VibrationTest, InitialiseAndCancelAreRecordedInOrder) {
    Application::SetPlatform(RuntimePlatform::Android);
    Vibration::Init();
    engine->RunFrame(1.0f / 60);
    Vibration::Nope();
    Vibration::Cancel();
    const auto& r = Vibration::Record();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].operation, "Init");
    EXPECT_EQ(r[1].operation, "Nope");
    EXPECT_EQ(r[2].operation, "Cancel");
    // One frame was run before Nope, so its entry carries frame 1.
    EXPECT_EQ(r[1].frame, 1u);
    EXPECT_EQ(Vibration::CountRecorded("Nope"), 1);
    // This machine has no vibrator: recorded only, and nothing breaks.
    EXPECT_FALSE(Vibration::HasVibrator());
    for (int i = 0; i < 10; ++i) engine->RunFrame(1.0f / 60);
}

TEST_F(VibrationTest, PulseLengthsAreKeptSane) {
    Application::SetPlatform(RuntimePlatform::Android);
    // A single length is recorded as a pattern with a zero wait in front, and -5 is raised to 0,
    // which gives {0, 0}.
    Vibration::Vibrate(-5);
    // Only the value out of range changes: 100000 is cut to 10000 while 10 and 20 stay. The last
    // argument is the index to repeat from, here the start.
    Vibration::Vibrate({0, 100000, 10, 20}, 0);
    Vibration::Cancel();
    const auto& r = Vibration::Record();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].pattern, (std::vector<int>{0, 0}));
    EXPECT_EQ(r[1].pattern, (std::vector<int>{0, 10000, 10, 20}));
    EXPECT_EQ(r[1].repeat, 0);
}

TEST_F(VibrationTest, PatternsPulseOnTimeAndCancelStopsWhatIsToCome) {
    Application::SetPlatform(RuntimePlatform::Android);
    engine->RunFrame(1.0f / 60);
    const double start = Time::realtimeSinceStartup();
    Vibration::Nope();
    ASSERT_EQ(Vibration::Pulses().size(), 1u) << "the first pulse starts at once";
    EXPECT_EQ(Vibration::Pulses()[0].milliseconds, 50);
    // Twelve frames of 1/60 s make 0.2 s, enough for the second pulse, due at 50 on + 50 off = 0.1
    // s.
    for (int i = 0; i < 12; ++i) engine->RunFrame(1.0f / 60);
    ASSERT_EQ(Vibration::Pulses().size(), 2u);
    EXPECT_NEAR(Vibration::Pulses()[1].time - start, 0.1, 1e-6);
    EXPECT_EQ(Vibration::Pulses()[1].milliseconds, 50);

    // Clears the pulses as well as the calls; otherwise the two from above would be counted in the
    // check that follows.
    Vibration::ClearRecord();
    Vibration::Nope();
    Vibration::Cancel();
    for (int i = 0; i < 12; ++i) engine->RunFrame(1.0f / 60);
    EXPECT_EQ(Vibration::Pulses().size(), 1u) << "cancel drops the second pulse";

    // A repeating pattern goes on until cancelled: two pulses every 0.12 s.
    Vibration::ClearRecord();
    Vibration::Vibrate({0, 20, 80, 20}, 0);
    // One round lasts 0 + 20 + 80 + 20 = 120 ms. Within a second, rounds start at 0, 0.12 up to
    // 0.96, which is 9 pulses, and their second pulses fall at 0.10 up to 0.94, which is 8: 17 in
    // all.
    for (int i = 0; i < 60; ++i) engine->RunFrame(1.0f / 60);
    EXPECT_NEAR(static_cast<double>(Vibration::Pulses().size()), 17, 1);
    ASSERT_GE(Vibration::Pulses().size(), 3u);
    // 0.12 s is 7.2 frames, so it falls between two frames. The tolerance holds only if a pulse
    // carries the time it was due, not the time of the frame that noticed it.
    EXPECT_NEAR(Vibration::Pulses()[2].time - Vibration::Pulses()[0].time, 0.12, 1e-6);
    Vibration::Cancel();
    const size_t after = Vibration::Pulses().size();
    for (int i = 0; i < 60; ++i) engine->RunFrame(1.0f / 60);
    EXPECT_EQ(Vibration::Pulses().size(), after);
}

TEST_F(VibrationTest, NoPulsesOffAMobileDevice) {
    Application::SetPlatform(RuntimePlatform::LinuxPlayer);
    Vibration::Pop();
    Vibration::Nope();
    Vibration::Vibrate(30);
    for (int i = 0; i < 12; ++i) engine->RunFrame(1.0f / 60);
    EXPECT_TRUE(Vibration::Pulses().empty());
    EXPECT_EQ(Vibration::Record().size(), 3u);
}

// Uses no fixture, so no engine exists for the first calls. They must be harmless and leave no
// record, and the same goes for an engine that lacks the module.
TEST(VibrationWithoutPlugin, EveryCallDoesNothing) {
    Vibration::Init();
    Vibration::Pop();
    Vibration::Cancel();
    EXPECT_TRUE(Vibration::Record().empty());
    Engine engine;  // an engine without the SDK module
    Vibration::Peek();
    EXPECT_TRUE(Vibration::Record().empty());
}

TEST(VibrationInstall, OnceThroughTheSdkModuleAndFreshForANewEngine) {
    Log::SetEcho(false);
    {
        Engine engine;
        InstallSdk(engine);
        // InstallSdk has already brought vibration in. The second install must not add another
        // copy, or the one Pop could be recorded twice.
        InstallVibration(engine);
        Vibration::Pop();
        EXPECT_EQ(Vibration::Record().size(), 1u);
    }
    Engine engine;
    InstallSdk(engine);
    // The Pop recorded under the first engine must not show up under the second.
    EXPECT_TRUE(Vibration::Record().empty());
}
