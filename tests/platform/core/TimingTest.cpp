/*
 * Checks what runs later and by which clock: delayed calls, routines that wait, and timelines tied
 * to named clocks. Time moves only when the harness steps, so tests set the game speed, step a
 * known span and look at what has run. Delayed calls and scaled waits stand still at speed 0,
 * real-time waits do not, and a timeline multiplies the scales along its chain of clocks. Stopping
 * by cancelling, deactivating or destroying is checked by stepping well past the due time.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/testing/Harness.h"
#include "platform/time/Clocks.h"
#include "platform/time/Timeline.h"

using namespace platform;
using platform::testing::Harness;

namespace {
struct Waiter : Behaviour {
    std::vector<std::string> log;
    // Logs after each wait, so the last entry tells which wait has passed. It writes to this
    // object's log when resumed, so it must not be resumed once the object is gone.
    Routine Steps() {
        log.push_back("begin");
        co_await WaitForSeconds(0.5f);
        log.push_back("scaled");
        co_await WaitForSecondsRealtime(0.5f);
        log.push_back("real");
        co_await NextFrame();
        log.push_back("end");
    }
};
}  // namespace

TEST(DelayedCalls, RunAfterTheirDelayAndCancelByName) {
    Harness h;
    auto* b = GameObject::Create("b")->AddComponent<Waiter>();
    std::vector<std::string> ran;
    b->Invoke("Fail", 1.0f, [&] { ran.push_back("Fail"); });
    b->Invoke("Win", 0.5f, [&] { ran.push_back("Win"); });
    b->Invoke("Other", 0.5f, [&] { ran.push_back("Other"); });
    b->CancelInvoke("Other");
    EXPECT_TRUE(b->IsInvoking("Fail"));
    // 0.45 and then 0.55 seconds in total lie on either side of the 0.5 second delay, leaving room
    // for frames that do not hit it exactly.
    h.StepSeconds(0.45f);
    EXPECT_TRUE(ran.empty());
    h.StepSeconds(0.1f);
    EXPECT_EQ(ran, std::vector<std::string>{"Win"});
    b->CancelInvoke();
    // Takes the total to 1.55 seconds, past the 1.0 at which "Fail" would have run.
    h.StepSeconds(1.0f);
    EXPECT_EQ(ran, std::vector<std::string>{"Win"}) << "CancelInvoke() drops every pending call";
}

TEST(DelayedCalls, FollowScaledTimeAndDieWithTheirBehaviour) {
    Harness h;
    GameObject* go = GameObject::Create("b");
    auto* b = go->AddComponent<Waiter>();
    int calls = 0;
    b->Invoke("x", 0.1f, [&] { ++calls; });
    Time::SetTimeScale(0);
    h.StepSeconds(1.0f);
    EXPECT_EQ(calls, 0) << "game speed 0 holds delayed calls";
    Time::SetTimeScale(1);
    go->SetActive(false);
    h.StepSeconds(0.2f);
    EXPECT_EQ(calls, 1) << "an inactive object's delayed calls still run";
    // Still pending when the object is destroyed; the wait of 0.2 seconds is long enough for it to
    // have run otherwise.
    b->Invoke("y", 0.1f, [&] { ++calls; });
    DestroyImmediate(go);
    h.StepSeconds(0.2f);
    EXPECT_EQ(calls, 1);
}

TEST(Routines, WaitInScaledAndRealTimeAndStopWithTheirObject) {
    Harness h;
    GameObject* go = GameObject::Create("r");
    auto* w = go->AddComponent<Waiter>();
    w->StartRoutine(w->Steps());
    EXPECT_EQ(w->log, std::vector<std::string>{"begin"}) << "runs at once up to its first wait";
    Time::SetTimeScale(0);
    h.StepSeconds(1);
    EXPECT_EQ(w->log.size(), 1u) << "scaled waits stand still at game speed 0";
    Time::SetTimeScale(1);
    // The second wait starts counting when the routine reaches it, so the real time spent at speed
    // 0 above does not shorten it and "scaled" is still the last entry.
    h.StepSeconds(0.5f);
    EXPECT_EQ(w->log.back(), "scaled");
    Time::SetTimeScale(0);
    h.StepSeconds(0.5f);
    EXPECT_EQ(w->log.back(), "real") << "real-time waits ignore the game speed";
    Time::SetTimeScale(1);

    w->log.clear();
    w->StartRoutine(w->Steps());
    go->SetActive(false);
    go->SetActive(true);
    // Two seconds would cover both half-second waits and the extra frame, so a routine that came
    // back with the reactivation would show more entries.
    h.StepSeconds(2);
    EXPECT_EQ(w->log, std::vector<std::string>{"begin"}) << "deactivation stops the routine";

    w->log.clear();
    int id = w->StartRoutine(w->Steps());
    w->StopRoutine(id);
    h.StepSeconds(2);
    EXPECT_EQ(w->log, std::vector<std::string>{"begin"});
    w->StartRoutine(w->Steps());
    DestroyImmediate(go);
    h.StepSeconds(2);  // must not resume a routine of a destroyed behaviour
}

TEST(Clocks, ATimelineFollowsItsClockChainAndCanSwitchKeys) {
    Harness h;
    // Scales multiply along the chain: Player 0.5 x Level 0.5 x Root 1 gives 0.25 of a frame, and
    // Level alone gives 0.5.
    Clocks::Get().Add("Root", 1);
    Clocks::Get().Add("Level", 0.5f, "Root");
    Clocks::Get().Add("Player", 0.5f, "Level");
    GameObject* go = GameObject::Create("t");
    auto* tl = go->AddComponent<Timeline>();
    tl->globalClockKey = "Player";
    h.Step();
    EXPECT_NEAR(tl->deltaTime(), Harness::kFrame * 0.25f, 1e-7);
    // The new key counts at once: the next read already gives half a frame, without another Step.
    tl->SetGlobalClockKey("Level");
    EXPECT_NEAR(tl->deltaTime(), Harness::kFrame * 0.5f, 1e-7);
    Clocks::Get().Find("Root")->localTimeScale = 0;
    EXPECT_EQ(tl->deltaTime(), 0);
    auto* child = GameObject::Create("c")->AddComponent<TimelineChild>();
    child->parent = tl;
    Clocks::Get().Find("Root")->localTimeScale = 2;
    // The child takes its parent's scale, now Level 0.5 x Root 2 = 1.
    EXPECT_NEAR(child->timeScale(), 1.0f, 1e-6);
    Time::SetTimeScale(0.5f);
    h.Step();
    // Clock scale 1 times game speed 0.5 gives half a frame.
    EXPECT_NEAR(child->deltaTime(), Harness::kFrame * 0.5f, 1e-7) << "the engine's game speed applies too";
}
