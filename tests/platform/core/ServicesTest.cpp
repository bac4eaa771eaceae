/*
 * Covers the smaller services through a running harness: stored preferences, random numbers, the
 * log, build settings and simulated taps. Most checks call a service directly and read the result
 * back, either from the service or from the harness's log. The random ranges are checked over many
 * draws, and the tap is checked by where the pointer ends up on the screen.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/BuildSettings.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/testing/Harness.h"

using namespace platform;
using platform::testing::Harness;
using platform::testing::HarnessOptions;

TEST(Prefs, IntegersAndTextsSurviveAReloadFromTheDataFolder) {
    Harness h;
    EXPECT_EQ(Prefs::GetInt("Toggle", 1), 1);
    Prefs::SetInt("Toggle", 0);
    Prefs::SetString("gameVersion", "1.0.0");
    // Drops the values held in memory, so the reads that follow must come from prefs.json.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("Toggle", 1), 0);
    EXPECT_EQ(Prefs::GetString("gameVersion"), "1.0.0");
    // A value of the wrong kind is neither converted nor an error here; the caller's default comes
    // back.
    EXPECT_EQ(Prefs::GetInt("gameVersion", 7), 7) << "a text is not an integer";
    EXPECT_TRUE(std::filesystem::exists(h.dataDir() / "prefs.json"));
    Prefs::DeleteKey("Toggle");
    EXPECT_FALSE(Prefs::HasKey("Toggle"));
}

TEST(Prefs, ACorruptFileIsReportedAndStartsEmpty) {
    Harness h;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // preferences are read again.
    std::ofstream(h.dataDir() / "prefs.json") << "{ not json";
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("Toggle", 5), 5);
    EXPECT_TRUE(h.Logged("Preferences not read", LogType::Error));
}

TEST(Random, RangesIncludeOrExcludeTheirEndsAsDocumented) {
    Harness h;
    // Each flag stays set once its end was seen. With three possible values, missing one in 20000
    // draws has a chance of about (2/3)^20000, so in practice the check cannot fail by luck.
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 20000; ++i) {
        int n = Random::Range(0, 3);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3) << "the upper bound of an integer range is never drawn";
        sawLow |= n == 0;
        sawHigh |= n == 2;
        // Unlike the integer form, the float range may return its upper bound, hence LE and not
        // LT.
        float f = Random::Range(0.9f, 1.1f);
        ASSERT_GE(f, 0.9f);
        ASSERT_LE(f, 1.1f);
        ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f + 1e-6f);
        ASSERT_LE(glm::length(Random::insideUnitCircle()), 1.0f + 1e-6f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty integer range returns its bound, though the upper end is otherwise excluded.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(7);
    float a = Random::value();
    Random::InitState(7);
    // Exact equality is right here, since the same seed repeats the same computation.
    EXPECT_EQ(a, Random::value()) << "one seed gives one sequence";
}

TEST(Log, ListenersHearEveryLineWithItsTypeAndStack) {
    Harness h;
    std::vector<LogMessage> heard;
    int id = Log::AddListener([&](const LogMessage& m) { heard.push_back(m); });
    Log::Debug("plain");
    Log::Error("bad");
    Log::Exception("thrown", "at frame 3");
    // After removal the warning must not reach heard, which stays at 3 entries, though the harness
    // still finds it in the log.
    Log::RemoveListener(id);
    Log::Warning("unheard");
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[1].type, LogType::Error);
    EXPECT_EQ(heard[2].stack, "at frame 3");
    EXPECT_TRUE(h.Logged("unheard", LogType::Warning));
}

TEST(BuildSettingsFile, VersionTagsLayersScenesAndSettingsLoad) {
    HarnessOptions o;
    o.contentDir = Harness::Fixture("core/content");
    Harness h(o);
    EXPECT_EQ(Application::version(), "2.3.4");
    EXPECT_EQ(BuildSettings::Current().Setting("saveLibraryName"), "TestLib");
    EXPECT_EQ(BuildSettings::Current().LayerIndex("Ignore Raycast"), 2);
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
    BuildSettings out;
    auto file = h.dataDir() / "bad-build.json";
    // Two separate mistakes, a text for a list and a number for a text. Load has to go on after
    // the first and report both, tags before scenes.
    std::ofstream(file) << R"({"tags": "Player", "scenes": [1]})";
    auto errors = BuildSettings::Load(file, out);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("/tags: expected a list of texts"), std::string::npos);
    EXPECT_NE(errors[1].find("/scenes/0: expected a text"), std::string::npos);
}

TEST(HarnessInput, ATapOnAWorldPointLandsWhereTheMainCameraSeesIt) {
    Harness h;
    EXPECT_FALSE(h.TapWorld({0, 0, 10})) << "no camera, no tap";
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    ASSERT_TRUE(h.TapWorld({0, 0, 10}));
    // The point lies on the camera's axis, so it lands in the middle of the screen: 270 and 480
    // are half of 540 by 960.
    EXPECT_NEAR(Input::mousePosition().x, 270, 0.5f);
    EXPECT_NEAR(Input::mousePosition().y, 480, 0.5f);
    EXPECT_TRUE(h.TapWorld({0, 1, 10}));
    EXPECT_GT(Input::mousePosition().y, 480) << "screen y grows upwards";
}
