/*
 * Loads the "Init" scene, lets 3.5 seconds pass and compares a filtered list of the recorded SDK
 * calls with the expected order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameHarness.h"
#include "platform/sdk/PublisherAds.h"
#include "platform/sdk/PublisherCore.h"
#include "platform/sdk/SdkEvents.h"

using gametest::GameHarness;

namespace {

// What a designer reads after starting the game: the boot's SDK traffic, in order.
TEST(SessionRecordTest, BootingIntoTheFirstLevelRecordsTheSdkTrafficInOrder) {
    GameHarness h;
    platform::PublisherCore::SetChannelOverride("desktop");
    ASSERT_TRUE(h.LoadScene("Init"));
    h.StepSeconds(3.5f);
    std::vector<std::string> seen;
    // Reads every SDK's events in one sequence, which is what lets the order between analytics,
    // statistics and ads be checked.
    for (const auto& j : platform::SdkEvents::Read()) {
        const std::string call = j["call"];
        const auto& args = j["args"];
        if (call == "Initialize") seen.push_back("analytics Initialize");
        if (call == "Custom") seen.push_back("stats " + args.value("event", ""));
        // Openings at positions other than the banner are left out, so they cannot break the
        // comparison.
        if (call == "Open" && args.value("position", "") == "banner") seen.push_back("open banner");
    }
    const std::vector<std::string> expected = {"analytics Initialize", "analytics Initialize", "stats app_loading_show",
                                               "stats app_home_show", "open banner"};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(platform::PublisherAds::IsOpen("banner"));
}

}  // namespace
