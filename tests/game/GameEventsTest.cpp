// The events gameplay reports up with: delivered at once, in subscription order, to handlers of
// that event only, and safe to change from inside a handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameEvents.h"

namespace {

// Handlers here capture the fixture or a test's locals, while subscriptions live outside both.
// Clearing before and after each test keeps a leftover handler from writing into a fixture that is
// gone.
struct Events : ::testing::Test {
    void SetUp() override { events::Clear(); }
    void TearDown() override { events::Clear(); }
    std::vector<std::string> seen;
};

TEST_F(Events, ReachEveryHandlerOfTheirKindAtOnceInSubscriptionOrder) {
    events::Subscribe<events::EnemyKilled>(
        [this](const events::EnemyKilled& e) { seen.push_back(e.headshot ? "first: headshot" : "first: body"); });
    events::Subscribe<events::ExitReached>([this](const events::ExitReached&) { seen.push_back("exit"); });
    events::Subscribe<events::EnemyKilled>([this](const events::EnemyKilled&) { seen.push_back("second"); });
    // The exit handler was subscribed between the two kill handlers, so a mix-up of event kinds
    // would put "exit" in the middle of the list.
    events::Publish(events::EnemyKilled{true});
    EXPECT_EQ(seen, (std::vector<std::string>{"first: headshot", "second"}));
}

TEST_F(Events, AnUnsubscribedHandlerHearsNothingMore) {
    const int id = events::Subscribe<events::ShotFired>([this](const events::ShotFired&) { seen.push_back("shot"); });
    // Zero is never given as an id, which is why unsubscribing 0 below can be expected to do
    // nothing.
    EXPECT_NE(id, 0);
    events::Publish(events::ShotFired{});
    events::Unsubscribe(id);
    events::Unsubscribe(id);  // twice, or an id never given, does nothing
    events::Unsubscribe(0);
    events::Publish(events::ShotFired{});
    EXPECT_EQ(seen, std::vector<std::string>{"shot"});
}

TEST_F(Events, AHandlerRemovedByAnEarlierOneOfTheSameEventIsSkipped) {
    int second = 0;
    events::Subscribe<events::PlayerCaught>([&](const events::PlayerCaught&) {
        seen.push_back("first");
        events::Unsubscribe(second);
    });
    // The id is known only once this call returns, so the first handler captures `second` by
    // reference; a copy would have stayed 0.
    second = events::Subscribe<events::PlayerCaught>([&](const events::PlayerCaught&) { seen.push_back("second"); });
    events::Publish(events::PlayerCaught{});
    EXPECT_EQ(seen, std::vector<std::string>{"first"});
}

TEST_F(Events, AHandlerAddedDuringDeliveryHearsOnlyLaterEvents) {
    events::Subscribe<events::HostageKilled>([&](const events::HostageKilled& e) {
        seen.push_back("delay " + std::to_string(static_cast<int>(e.failDelay)));
        // The first event leaves one entry, so the late handler is added; on the second event
        // there are two, and returning here keeps a second late handler from being added.
        if (seen.size() > 1) return;
        events::Subscribe<events::HostageKilled>([&](const events::HostageKilled&) { seen.push_back("late"); });
    });
    events::Publish(events::HostageKilled{2});
    EXPECT_EQ(seen, std::vector<std::string>{"delay 2"});
    events::Publish(events::HostageKilled{2});
    EXPECT_EQ(seen, (std::vector<std::string>{"delay 2", "delay 2", "late"}));
}

}  // namespace
