// Coin displays: registration by first activation, refreshing all of them, passing values.
#include <gtest/gtest.h>

#include <climits>

#include "GameHarness.h"
#include "UiTestSupport.h"
#include "game/GameData.h"
#include "platform/ui/Text.h"
#include "screens/CoinCounter.h"

using namespace platform;

namespace {

class CoinCounters : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Runs on both sides of a test, after the UI fixture's own step, because the tests write
        // static data such as GameData::coins and do not put it back themselves.
        gametest::ResetGameProcess();
    }
    void TearDown() override {
        UiTest::TearDown();
        gametest::ResetGameProcess();
    }
    /// A counter with its label; `active` false leaves it never activated.
    CoinCounter* MakeCounter(const char* name, bool active = true) {
        // An existing canvas is looked for first, so that the counters of one test can share it.
        GameObject* canvas = GameObject::Find("Canvas");
        if (!canvas) canvas = MakeCanvas();
        GameObject* go = MakeElement(name, canvas, {0.5f, 0.5f}, {0, 0}, {300, 80});
        // Built inactive and woken once its fields are set, as a scene loader does.
        go->SetActive(false);
        auto* label = go->AddComponent<Text>();
        // No number looks like this, so a label that still reads it was never refreshed.
        label->text = "placeholder";
        auto* counter = go->AddComponent<CoinCounter>();
        counter->coinText = label;
        // Comes last because a counter registers and shows the total on its first activation, and
        // needs coinText by then.
        go->SetActive(active);
        return counter;
    }
    static std::string Shown(CoinCounter* c) { return c->coinText->text; }
};

}  // namespace

TEST_F(CoinCounters, WithNoCountersBothCallsDoNothing) {
    CoinCounter::UpdateCoins();
    // The value has nowhere to go and is dropped without a log entry.
    CoinCounter::UpdateCoinsDirty(500);
    EXPECT_TRUE(CoinCounter::current().empty());
    EXPECT_TRUE(Log::History().empty());
}

TEST_F(CoinCounters, ADirtyValueShowsEverywhereAndLeavesTheTotalAlone) {
    // Set before the counters are made, as each one reads the total when it is activated.
    GameData::coins = 1234;
    CoinCounter* a = MakeCounter("A");
    CoinCounter* b = MakeCounter("B");
    EXPECT_EQ(Shown(a), "1234");
    CoinCounter::UpdateCoinsDirty(500);
    EXPECT_EQ(Shown(a), "500");
    EXPECT_EQ(Shown(b), "500");
    EXPECT_EQ(GameData::coins, 1234);
    // Going back to 1234 shows that the 500 was only displayed, never stored.
    CoinCounter::UpdateCoins();
    EXPECT_EQ(Shown(a), "1234");
    EXPECT_EQ(Shown(b), "1234");
}

TEST_F(CoinCounters, NumbersArePlainDecimals) {
    CoinCounter* a = MakeCounter("A");
    struct Case {
        int32_t value;
        const char* shown;
    } cases[] = {{0, "0"},
                 {1234, "1234"},
                 {99999, "99999"},
                 {-250, "-250"},
                 {INT32_MAX, "2147483647"},
                 {INT32_MIN, "-2147483648"}};
    // Each value takes both routes, as the stored total and as a passed value, and must read the
    // same: no digit grouping, the sign kept. INT32_MIN is the hard one, since its magnitude,
    // 2147483648, does not fit in an int32_t.
    for (const Case& c : cases) {
        GameData::coins = c.value;
        CoinCounter::UpdateCoins();
        EXPECT_EQ(Shown(a), c.shown);
        CoinCounter::UpdateCoinsDirty(c.value);
        EXPECT_EQ(Shown(a), c.shown);
    }
}

TEST_F(CoinCounters, ACounterShowsTheTotalAsSoonAsItIsFirstActivated) {
    GameData::coins = 10;
    CoinCounter* early = MakeCounter("Early");
    // Changed without an update call, so the first counter goes on showing 10 while the second
    // starts at 75.
    GameData::coins = 75;
    CoinCounter* later = MakeCounter("Later");
    EXPECT_EQ(Shown(later), "75");
    EXPECT_EQ(Shown(early), "10") << "only an update call refreshes the others";
    auto list = CoinCounter::current();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].get(), early) << "registration order";
    EXPECT_EQ(list[1].get(), later);
}

TEST_F(CoinCounters, ANeverActivatedCounterIsNotRegisteredAndKeepsItsText) {
    GameData::coins = 42;
    CoinCounter* dormant = MakeCounter("Dormant", false);
    CoinCounter::UpdateCoins();
    EXPECT_EQ(Shown(dormant), "placeholder");
    EXPECT_TRUE(CoinCounter::current().empty());
    // The first activation does two things at once: it registers the counter and shows the total,
    // with no update call in between.
    dormant->gameObject().SetActive(true);
    EXPECT_EQ(Shown(dormant), "42");
    EXPECT_EQ(CoinCounter::current().size(), 1u);
}

TEST_F(CoinCounters, HiddenCountersKeepBeingRefreshedAndDestroyedOnesLeave) {
    CoinCounter* hidden = MakeCounter("Hidden");
    CoinCounter* gone = MakeCounter("Gone");
    // Hiding does not unregister a counter; only destroying it does. That way a hidden one is
    // already up to date when it is shown again.
    hidden->gameObject().SetActive(false);
    GameData::coins = 300;
    CoinCounter::UpdateCoins();
    EXPECT_EQ(Shown(hidden), "300");
    DestroyImmediate(&gone->gameObject());
    ASSERT_EQ(CoinCounter::current().size(), 1u);
    EXPECT_EQ(CoinCounter::current()[0].get(), hidden);
    CoinCounter::UpdateCoinsDirty(7);  // must not reach the destroyed one
    EXPECT_EQ(Shown(hidden), "7");
}

TEST_F(CoinCounters, CountersOfAnUnloadedSceneAreUnregistered) {
    MakeCounter("InScene");
    ASSERT_EQ(CoinCounter::current().size(), 1u);
    engine.reset();  // everything destroyed, as a scene unload or the end of a test run does
    EXPECT_TRUE(CoinCounter::current().empty());
    // Called while there is no engine at all, which must be harmless with an empty list.
    CoinCounter::UpdateCoins();
    // The new engine must start without counters carried over from the old one.
    engine = std::make_unique<Engine>();
    InstallUi(*engine);
    EXPECT_TRUE(CoinCounter::current().empty());
}

TEST_F(CoinCounters, ACounterWithoutItsLabelIsReportedAndTheOthersStillUpdate) {
    CoinCounter* broken = MakeCounter("Broken");
    // Registered behind the broken counter, so an update that walked the list in order and stopped
    // at the fault would leave this label unrefreshed.
    CoinCounter* fine = MakeCounter("Fine");
    // Destroys the label alone. The counter itself stays registered, so the next update meets it
    // with its coinText gone.
    DestroyImmediate(broken->coinText.get());
    GameData::coins = 9;
    CoinCounter::UpdateCoins();
    EXPECT_EQ(Shown(fine), "9");
    bool reported = false;
    for (auto& m : Log::History())
        reported =
            reported || (m.type == LogType::Error && m.text.find("'Broken' has no coinText") != std::string::npos);
    EXPECT_TRUE(reported);
}
