/*
 * Checks that GAManager turns error and exception log lines into analytics events, by counting
 * what SdkEvents recorded. Managers are created and destroyed in varying numbers because they
 * share one log subscription: the first starts it and the last one's end stops it. No frames are
 * stepped, so creation, logging and destruction must all take effect at once.
 */
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/sdk/SdkEvents.h"
#include "services/GAManager.h"

using gametest::GameHarness;
using platform::Log;
using platform::SdkEvents;

namespace {

// Counts only Design events named "Exception", so other design events cannot disturb the totals.
size_t ExceptionEvents() {
    size_t n = 0;
    for (const auto& j : SdkEvents::Read("analytics", "Design"))
        if (j["args"]["event"] == "Exception") ++n;
    return n;
}

GAManager* MakeManager() { return platform::GameObject::Create("GAManager")->AddComponent<GAManager>(); }

TEST(GAManagerTest, ErrorAndExceptionLinesSendOneEventEachAndOthersNone) {
    struct Case {
        platform::LogType type;
        size_t events;
    };
    const Case cases[] = {{platform::LogType::Debug, 0},
                          {platform::LogType::Warning, 0},
                          {platform::LogType::Error, 1},
                          {platform::LogType::Exception, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToString(c.type));
        GameHarness h;
        MakeManager();
        EXPECT_EQ(SdkEvents::Read("analytics", "Initialize").size(), 1u);
        Log::Write(c.type, "something happened", "at somewhere");
        EXPECT_EQ(ExceptionEvents(), c.events);
        auto design = SdkEvents::Read("analytics", "Design");
        // Searches the whole serialised event, so the message may not turn up under any key.
        for (const auto& j : design)
            EXPECT_EQ(j.dump().find("something happened"), std::string::npos) << "texts are not sent";
    }
}

TEST(GAManagerTest, OneEventPerErrorLineHoweverManyManagersWoke) {
    GameHarness h;
    MakeManager();
    MakeManager();
    MakeManager();
    // With a subscription per manager this line would be counted three times.
    Log::Error("one line");
    EXPECT_EQ(ExceptionEvents(), 1u);
    EXPECT_EQ(SdkEvents::Read("analytics", "Initialize").size(), 3u) << "each manager initialises the SDK";
}

TEST(GAManagerTest, TheSubscriptionEndsWithTheLastManager) {
    GameHarness h;
    GAManager* a = MakeManager();
    GAManager* b = MakeManager();
    // Immediate destruction matters: the next line is logged without a frame in between.
    platform::DestroyImmediate(&a->gameObject());
    Log::Error("while one is left");
    EXPECT_EQ(ExceptionEvents(), 1u);
    platform::DestroyImmediate(&b->gameObject());
    Log::Error("with none left");
    // The total stays at 1 because the second error had no listener; a new manager then raises it
    // to 2.
    EXPECT_EQ(ExceptionEvents(), 1u);
    MakeManager();
    Log::Error("with a new one");
    EXPECT_EQ(ExceptionEvents(), 2u);
}

TEST(GAManagerTest, AnExceptionEscapingAHookIsReported) {
    GameHarness h;
    MakeManager();
    // Guard has to contain the throw, or it would escape into the test, and the manager still
    // counts it as one event.
    platform::Engine::Guard("a test hook", [] { throw std::runtime_error("uncaught"); });
    EXPECT_EQ(ExceptionEvents(), 1u);
}

TEST(GAManagerTest, NothingListensAfterTheHarnessIsGone) {
    {
        GameHarness h;
        MakeManager();
    }
    // A listener left behind would reach into a dead engine's objects here.
    GameHarness h;
    Log::Error("in the next run, before any manager");
    EXPECT_EQ(ExceptionEvents(), 0u);
}

}  // namespace
