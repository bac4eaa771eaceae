/*
 * Checks how publisher settings get from publisher.json in the data folder into the running SDK.
 * Tests of start-up and of the channel prepare a folder, construct a Harness on it and then look
 * at the written file, the logged errors, the ad positions or the channel name. Tests of single
 * values skip the harness and hand JSON straight to PublisherConfig::FromJson, which reports
 * through an error list. The folder has to be ready before the Harness is constructed, because
 * that is when the file is read or created.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "SdkTestSupport.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/sdk/PublisherConfig.h"
#include "platform/sdk/PublisherCore.h"

using platform::PublisherAds;
using platform::PublisherConfig;
using platform::testing::Harness;

namespace {

// Both texts must occur in the same message, and it must be logged as an Error: a warning with the
// same words does not count.
bool AnyErrorMentions(const Harness& h, const std::string& a, const std::string& b) {
    for (const auto& m : h.Logs())
        if (m.type == platform::LogType::Error && m.text.find(a) != std::string::npos &&
            m.text.find(b) != std::string::npos)
            return true;
    return false;
}

TEST(PublisherConfigTest, FirstRunWritesTheDefaultsWithoutAChannel) {
    auto dir = sdktest::FreshDir("first-run");
    platform::testing::HarnessOptions o;
    o.dataDir = dir;
    Harness h(o);
    std::string error;
    auto written = platform::ReadJsonFile(dir / "publisher.json", error);
    // Must stop the test on failure, because the lines below dereference written.
    ASSERT_TRUE(written) << error;
    EXPECT_FALSE(written->contains("channel")) << "the build's channel must keep holding";
    EXPECT_EQ((*written)["ads"]["positions"]["banner"]["kind"], "banner");
    EXPECT_EQ((*written)["ads"]["positions"]["level_fail"]["fromLevel"], 1);
    EXPECT_EQ((*written)["ads"]["videoSeconds"], 3);

    std::vector<std::string> errors;
    PublisherConfig reread = PublisherConfig::FromJson(*written, errors);
    // gtest evaluates the streamed part only when the check fails, so front() is never called on
    // an empty list. The written defaults go back through the reader, which proves they pass its
    // own checks.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(reread.Position("mini_video").kind, platform::AdKind::Native);
}

TEST(PublisherConfigTest, UnreadableFilesGiveAMessageAndTheDefaultsAndAreKept) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* mentions;
    };
    // Each entry breaks reading in a different way. 1e400 is well-formed JSON but beyond a double,
    // which ends near 1.8e308. The FIFO has no writer, so a plain blocking open for reading would
    // hang the test instead of failing it.
    const Case cases[] = {
        {"number out of range",
         [](const auto& f) { platform::WriteFileAtomic(f, R"({"ads": {"videoSeconds": 1e400}})"); }, "publisher.json"},
        {"not JSON", [](const auto& f) { platform::WriteFileAtomic(f, "{\"ads\": "); }, "publisher.json"},
        {"a list at the top", [](const auto& f) { platform::WriteFileAtomic(f, "[1, 2]"); }, "publisher.json"},
        {"a FIFO", [](const auto& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }, "publisher.json"},
        {"a folder", [](const auto& f) { std::filesystem::create_directory(f); }, "publisher.json"},
        {"too large",
         [](const auto& f) {
             // The JSON here is valid and 3u << 20 gives 3,145,728 characters of padding, so size
             // is the only ground for refusal. The stream closes when the lambda returns, which
             // puts the whole text on disk before the harness starts.
             std::ofstream out(f);
             out << "{\"pad\": \"" << std::string(3u << 20, 'x') << "\"}";
         },
         "publisher.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dir = sdktest::FreshDir("bad");
        const auto file = dir / "publisher.json";
        c.make(file);
        // Taken before the harness runs, so that a FIFO or folder replaced by a regular file shows
        // up as a changed type at the end.
        const auto before = std::filesystem::status(file).type();
        platform::testing::HarnessOptions o;
        o.dataDir = dir;
        Harness h(o);
        EXPECT_TRUE(AnyErrorMentions(h, "Publisher SDK configuration", c.mentions));
        EXPECT_TRUE(PublisherAds::IsReady("level_win_mfzs")) << "the defaults hold";
        EXPECT_FALSE(PublisherAds::IsEnabled("level_fail", 0));
        EXPECT_EQ(std::filesystem::status(file).type(), before) << "the file is the player's: left as it was";
    }
}

// Feeds FromJson one wrong value at a time. It must report exactly one error that starts with the
// JSON path of the value, and leave the default in place.
TEST(PublisherConfigTest, BadValuesAreNamedByPathAndKeepTheirDefault) {
    struct Case {
        const char* json;
        const char* path;
    };
    // List items are named by zero-based index, so the -2 in [1, -2] is reported at levels/1. The
    // key "positons" is misspelt on purpose, to show that an unknown key is reported and not
    // ignored.
    const Case cases[] = {
        {R"({"ads": {"positions": {"banner": {"kind": "poster"}}}})", "/ads/positions/banner/kind"},
        {R"({"ads": {"positions": {"out_mfzs": {"ready": "yes"}}}})", "/ads/positions/out_mfzs/ready"},
        {R"({"ads": {"positions": {"out_mfzs": {"result": "success"}}}})", "/ads/positions/out_mfzs/result"},
        {R"({"ads": {"positions": {"level_win": {"every": 0}}}})", "/ads/positions/level_win/every"},
        {R"({"ads": {"positions": {"level_win": {"levels": [1, -2]}}}})", "/ads/positions/level_win/levels/1"},
        {R"({"ads": {"videoSeconds": -1}})", "/ads/videoSeconds"},
        {R"({"ads": {"videoSeconds": 2.5}})", "/ads/videoSeconds"},
        {R"({"ads": {"positons": {}}})", "/ads/positons"},
        {R"({"payment": {"exitDialog": 1}})", "/payment/exitDialog"},
        {R"({"ads": []})", "/ads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<std::string> errors;
        PublisherConfig config = PublisherConfig::FromJson(nlohmann::json::parse(c.json), errors);
        // An ASSERT, because errors[0] is read next and must exist.
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 can match only at the very start, so this tests for a prefix: the
        // path comes first and the explanation after it.
        EXPECT_EQ(errors[0].rfind(c.path, 0), 0u) << errors[0];
        EXPECT_EQ(config.Position("banner").kind, platform::AdKind::Banner);
        EXPECT_TRUE(config.Position("out_mfzs").ready);
        EXPECT_EQ(config.Position("out_mfzs").result, platform::AdResult::Success);
        EXPECT_FLOAT_EQ(config.videoSeconds, 3.0f);
        EXPECT_FALSE(config.exitDialog);
    }
}

TEST(PublisherConfigTest, ChannelComesFromTheOverrideThenTheFileThenTheBuild) {
    auto dir = sdktest::FreshDir("channel");
    {
        // An empty object is a valid file that names no channel, so the name falls through to the
        // build's setting. This harness ends with its scope, before the second one rewrites the
        // file in the same folder.
        Harness h(sdktest::WithConfig(dir, "{}"));
        EXPECT_EQ(platform::PublisherCore::ChannelName(), platform::BuildSettings::Current().Setting("channel"));
    }
    {
        Harness h(sdktest::WithConfig(dir, R"({"channel": "oppo"})"));
        EXPECT_EQ(platform::PublisherCore::ChannelName(), "oppo");
        platform::PublisherCore::SetChannelOverride("vivo");
        EXPECT_EQ(platform::PublisherCore::ChannelName(), "vivo");
        // The override is set through a static call and not on h, so the test takes it back
        // itself.
        platform::PublisherCore::ClearChannelOverride();
    }
}

}  // namespace
