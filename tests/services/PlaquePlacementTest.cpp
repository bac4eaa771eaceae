#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "game/GameData.h"
#include "platform/sdk/PublisherCore.h"
#include "screens/LoseController.h"

using gametest::GameHarness;
using servicestest::Opened;

namespace {

// The lost-level plaque opens once per lost level: when the lose screen opens on "oppo", when the
// player retries everywhere else (the test channels and the desktop channel included).
TEST(PlaquePlacementTest, LostLevelPlaqueOpensWithTheScreenOnOppoAndOnRetryElsewhere) {
    struct Case {
        const char* channel;
        bool atOpen;
    };
    const Case cases[] = {{"oppo", true}, {"vivo", false}, {"desktop", false}, {"common", false}, {"sucai", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        GameHarness h;
        platform::PublisherCore::SetChannelOverride(c.channel);
        GameData::level = 3;
        auto s = servicestest::MakeBridge();
        auto* loseObject = platform::GameObject::CreateWith<platform::RectTransform>("Lose");
        loseObject->SetActive(false);
        auto* lose = loseObject->AddComponent<LoseController>();
        loseObject->SetActive(true);
        h.Step(2);
        EXPECT_EQ(Opened("level_fail"), c.atOpen ? 1 : 0);
        EXPECT_EQ(Opened("load_msg", "OpenNative"), 1) << "the lose screen shows the bottom native";
        lose->RetryLevel();
        h.Step(2);
        EXPECT_EQ(Opened("level_fail"), 1) << "once per lost level";
        EXPECT_EQ(s.mainArea->gameObject().activeSelf(), false) << "the banner came back and hid the main area";
    }
}

}  // namespace
