/*
 * Checks how the channel name is settled and how the bridge answers questions about it. An
 * override set in code comes first, then the publisher's configuration file, then the channel of
 * the build settings. The configuration is kept once read, so a changed file counts only after
 * Reload(). The bridge compares names with whatever channel holds at that moment, and is itself
 * reached through a static instance that follows waking and destruction.
 */
#include <gtest/gtest.h>

#include "SaveTestSupport.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/sdk/PublisherCore.h"
#include "services/DNZQManager.h"

using platform::PublisherCore;

namespace {

// The channel state is static and would leak from test to test, so it is put back both before and
// after each one.
class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetEcho(false);
        platform::Log::ClearHistory();
        savetest::LoadBuildSettings();
        // The data path has to point to the test's own directory before Reload(), so that the
        // configuration is looked for there and not in a real user's data.
        platform::Application::SetPersistentDataPath(dir_.path());
        PublisherCore::ClearChannelOverride();
        PublisherCore::Reload();
    }
    void TearDown() override { PublisherCore::ClearChannelOverride(); }

    // Writing the file is not enough: without Reload() the answer would still come from the
    // configuration read earlier.
    void Configure(const std::string& json) {
        savetest::WriteBytes(PublisherCore::ConfigFilePath(), json);
        PublisherCore::Reload();
    }

    // GoogleTest destroys the fixture after TearDown(), so the directory lasts for the whole test.
    savetest::TempDir dir_;
};

}  // namespace

TEST_F(ChannelTest, TheOverrideBeatsTheConfigurationFileWhichBeatsTheBuild) {
    EXPECT_EQ(PublisherCore::ChannelName(), "desktop") << "content/build.json says desktop";
    Configure(R"({"channel": "oppo", "adsReady": ["out_mfzs"]})");
    EXPECT_EQ(PublisherCore::ChannelName(), "oppo");
    PublisherCore::SetChannelOverride("vivo");
    EXPECT_EQ(PublisherCore::ChannelName(), "vivo");
    PublisherCore::ClearChannelOverride();
    EXPECT_EQ(PublisherCore::ChannelName(), "oppo");
    Configure(R"({"adsReady": []})");
    EXPECT_EQ(PublisherCore::ChannelName(), "desktop") << "a file without a channel leaves the build's";
    EXPECT_EQ(savetest::ErrorLines(), "");
}

TEST_F(ChannelTest, ABadConfigurationFileIsReportedOnceAndTheBuildsChannelHolds) {
    // Three ways to be wrong: text that does not parse, a list where an object belongs, and a
    // channel of the wrong type. Each must leave the build's channel in force.
    const std::pair<const char*, const char*> cases[] = {
        {"{ not json", "Publisher SDK configuration not read: "},
        {"[\"oppo\"]", "expected an object"},
        {R"({"channel": 5})", "/channel: expected a text; using the build's channel"},
    };
    for (const auto& [json, error] : cases) {
        platform::Log::ClearHistory();
        Configure(json);
        EXPECT_EQ(PublisherCore::ChannelName(), "desktop") << json;
        // The same question is asked again on purpose: if a bad file were read anew for every
        // question, the error count below would be 2.
        EXPECT_EQ(PublisherCore::ChannelName(), "desktop") << json;
        EXPECT_TRUE(savetest::Logged(error)) << json << ":\n" << savetest::ErrorLines();
        EXPECT_TRUE(savetest::Logged(PublisherCore::ConfigFilePath().string())) << json << ": names the file";
        size_t errors = 0;
        for (const auto& m : platform::Log::History()) errors += m.type == platform::LogType::Error;
        EXPECT_EQ(errors, 1u) << json << ": reported once, not on every question";
    }
}

TEST_F(ChannelTest, TheBridgeComparesTheChannelNameExactly) {
    struct Case {
        const char* channel;
        bool testChannel, oppo, vivo;
    };
    // Without an argument the bridge asks whether this is a test channel, which holds for "sucai"
    // and "common". Another case or a trailing blank makes a different name: "OPPO" is not "oppo",
    // and "common " is no test channel.
    const Case cases[] = {
        {"sucai", true, false, false}, {"common", true, false, false}, {"oppo", false, true, false},
        {"vivo", false, false, true},  {"Sucai", false, false, false}, {"common ", false, false, false},
        {"OPPO", false, false, false}, {"", false, false, false},
    };
    // The fixture sets up no engine, so a test that creates game objects declares its own first.
    platform::Engine engine;
    auto* bridge = platform::GameObject::Create("DNZQManager")->AddComponent<DNZQManager>();
    for (const Case& c : cases) {
        PublisherCore::SetChannelOverride(c.channel);
        EXPECT_EQ(bridge->GetChannel(), c.testChannel) << '"' << c.channel << '"';
        EXPECT_EQ(bridge->GetChannel("oppo"), c.oppo) << '"' << c.channel << '"';
        EXPECT_EQ(bridge->GetChannel("vivo"), c.vivo) << '"' << c.channel << '"';
        EXPECT_EQ(bridge->GetChannel(c.channel), true) << '"' << c.channel << '"';
    }
}

// The newest bridge takes over on waking, unlike the ad manager, where the first one stays.
// Destroying it does not hand the instance back to the older bridge, although that one still
// exists.
TEST_F(ChannelTest, TheLatestBridgeToWakeIsTheInstanceUntilItIsDestroyed) {
    platform::Engine engine;
    EXPECT_FALSE(DNZQManager::instance);
    auto* first = platform::GameObject::Create("first")->AddComponent<DNZQManager>();
    EXPECT_EQ(DNZQManager::instance.get(), first);
    platform::GameObject* second = platform::GameObject::Create("second");
    second->SetActive(false);
    auto* late = second->AddComponent<DNZQManager>();
    EXPECT_EQ(DNZQManager::instance.get(), first) << "set when it wakes, not when it is added";
    second->SetActive(true);
    EXPECT_EQ(DNZQManager::instance.get(), late);
    platform::DestroyImmediate(second);
    EXPECT_FALSE(DNZQManager::instance) << "a destroyed bridge does not exist";
}

TEST(BridgeTypes, TheBridgeIsRegisteredUnderItsOwnNameForScenes) {
    // Registering twice must do no harm, since more than one place may ask for it.
    RegisterBridgeTypes();
    RegisterBridgeTypes();
    const platform::TypeInfo* info = platform::TypeRegistry::Get().Find("DNZQManager");
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->create);
    // The created object is a temporary that lives until the end of this statement, so the cast
    // pointer may be compared here but not kept.
    EXPECT_NE(dynamic_cast<DNZQManager*>(info->create().get()), nullptr);
}
