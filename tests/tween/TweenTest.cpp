/*
 * Steps the engine frame by frame, at 60 frames a second, and records what tweens report.
 * Tween::New() puts a tween in the list of the current TweenManager, which advances it each frame,
 * calls its start, update and completion callbacks, and drops it once it finishes, is stopped or
 * fails. The tests therefore look at two things: the recorded callbacks and what is left in the
 * manager's list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/anim/Curve.h"
#include "platform/core/Time.h"
#include "platform/testing/Harness.h"
#include "tween/Tween.h"
#include "tween/TweenManager.h"

using namespace Kestrove;
using platform::GameObject;
using platform::testing::Harness;

namespace {

class Tweens : public ::testing::Test {
protected:
    // Adding the component makes this manager the current one, so Tween::New() in the tests uses
    // it instead of making its own. The Harness member is built before SetUp runs, so the object
    // has an engine to live in.
    void SetUp() override {
        RegisterTweenTypes();
        manager = GameObject::Create("TweenManager")->AddComponent<TweenManager>();
    }
    Harness h;
    TweenManager* manager = nullptr;
};

struct Trace {
    std::vector<float> values, times;
    int starts = 0, completes = 0;
};

// The callbacks hold a reference to tr, so the Trace has to live as long as the tween can still be
// stepped. Callers may drop the returned pointer, since the manager's list keeps the tween alive.
std::shared_ptr<Tween> Traced(Trace& tr) {
    auto t = Tween::New();
    t->SetOnStart([&tr] { ++tr.starts; })
        .SetOnUpdate([&tr](float v, float time) {
            tr.values.push_back(v);
            tr.times.push_back(time);
        })
        .SetOnComplete([&tr] { ++tr.completes; });
    return t;
}

}  // namespace

TEST_F(Tweens, DelayDurationAndTheExactLastValue) {
    Trace tr;
    // The delay takes 12 frames and the tween 30. After 27 frames it is 0.25 s into its 0.5 s,
    // hence the value 5; after 41 it is still short of 0.7 s, and frame 42 completes it.
    Traced(tr)->SetTime(0.5f).SetDelay(0.2f).SetEase(Ease::Linear).SetStart(0).SetEnd(10);
    h.Step(12);  // 0.2 s
    EXPECT_TRUE(tr.values.empty()) << "nothing is reported during the delay";
    h.Step(15);  // 0.45 s
    ASSERT_FALSE(tr.values.empty());
    EXPECT_NEAR(tr.values.back(), 5.0f, 1e-3f);
    EXPECT_EQ(tr.completes, 0);
    h.Step(14);  // 0.6833 s
    EXPECT_EQ(tr.completes, 0);
    h.Step(1);  // 0.7 s
    EXPECT_EQ(tr.completes, 1);
    EXPECT_EQ(tr.values.back(), 10.0f) << "the finishing frame reports the end value exactly";
    EXPECT_EQ(tr.starts, 1);
    EXPECT_TRUE(manager->tweens.empty());
}

TEST_F(Tweens, EveryEaseAtKnownPoints) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // With the default start and end, the result is the eased fraction itself. None, an unknown
    // number, and Custom before a curve is set all stay at the start value. OutQuad and OutCubic
    // pin this library's own shapes: 0.375 and 0.1875 half way, not the 0.75 and 0.875 of the
    // common formulas.
    const Case cases[] = {
        {Ease::None, 0.5f, 0.0f},
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.375f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.1875f},
        {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::Exponential, 0.5f, 0.8808f},
        {Ease::Exponential, 1.0f, 1.0f},
        {static_cast<Ease>(42), 0.5f, 0.0f},
        {Ease::Custom, 0.5f, 0.0f},
    };
    auto t = Tween::New();
    for (const Case& c : cases) {
        t->SetEase(c.ease);
        EXPECT_NEAR(t->GetValue(c.t), c.expected, 1e-4f) << static_cast<int>(c.ease) << " at " << c.t;
    }
    // The curve rises from 0 to 2, so at 0.5 it gives 1 and the value is 1 + 1 * (3 - 1) = 3. The
    // end value is thus reached half way, and a curve may go beyond it.
    t->SetEase(Ease::Custom).SetCustomEase(platform::AnimationCurve::Linear(0, 0, 1, 2)).SetStart(1).SetEnd(3);
    EXPECT_NEAR(t->GetValue(0.5f), 3.0f, 1e-6f) << "the curve gives the fraction of the way";
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                   Ease::InOutCubic, Ease::Exponential}) {
        t->SetEase(e).SetStart(2).SetEnd(7);
        EXPECT_NEAR(t->GetValue(0), 2, 1e-5f);
        EXPECT_NEAR(t->GetValue(1), 7, 1e-5f);
    }
}

TEST_F(Tweens, GameSpeedZeroFreezesOnlyTweensThatDoNotIgnoreIt) {
    Trace frozen, free;
    Traced(frozen)->SetTime(1).SetEase(Ease::Linear);
    Traced(free)->SetTime(1).SetEase(Ease::Linear).SetIgnoreGameSpeed(true);
    platform::Time::SetTimeScale(0);
    // Thirty frames are half of the one-second tween, so the one that ignores game speed stands at
    // 0.5. The next 31 frames bring it to 61, one more than it needs, so rounding in the summed
    // frame times can't delay completion.
    h.Step(30);
    EXPECT_TRUE(frozen.values.empty());
    EXPECT_EQ(frozen.starts, 30) << "OnStart repeats while the clock stays at 0";
    EXPECT_EQ(free.starts, 1);
    EXPECT_NEAR(free.values.back(), 0.5f, 1e-3f);
    h.Step(31);
    EXPECT_EQ(free.completes, 1);
    EXPECT_EQ(frozen.completes, 0);
}

TEST_F(Tweens, PauseFreezesTheClockButNotTheCompletionTest) {
    Trace tr;
    auto t = Traced(tr);
    t->SetTime(0.1f).SetEase(Ease::Linear);
    // Three frames use 0.05 s of 0.1 s. The thirty paused frames would finish the tween five times
    // over if they counted. Four more make seven counted frames where six are enough, again with
    // one to spare for rounding.
    h.Step(3);
    t->SetPause(true);
    h.Step(30);
    EXPECT_EQ(tr.completes, 0);
    t->SetPause(false);
    h.Step(4);
    EXPECT_EQ(tr.completes, 1);
}

TEST_F(Tweens, AFailingCallbackStopsOnlyItsOwnTween) {
    Trace good;
    Traced(good)->SetTime(0.1f).SetEase(Ease::Linear);
    // Using a Ref to a destroyed object has to fail in the same way as a thrown exception: the
    // manager catches it and drops that tween. After one frame only the good one is left.
    platform::Ref<GameObject> gone(GameObject::Create("gone"));
    platform::DestroyImmediate(gone.get());
    Tween::New()->SetTime(1).SetOnUpdate([gone](float, float) { gone->name = "x"; });
    Tween::New()->SetTime(1).SetOnUpdate([](float, float) { throw std::runtime_error("bad"); });
    h.Step();
    EXPECT_EQ(manager->tweens.size(), 1u);
    EXPECT_FALSE(h.Logged("Caught An Exception")) << "with debug off nothing is logged";
    h.Step(10);
    EXPECT_EQ(good.completes, 1);

    // debug only decides whether the stop is logged; the failing tween is removed either way.
    manager->debug = true;
    Tween::New()->SetTime(1).SetOnStart([] { throw std::runtime_error("bad"); });
    h.Step();
    EXPECT_TRUE(h.Logged("Caught An Exception in a tween, so it's being stopped.", platform::LogType::Debug));
    EXPECT_TRUE(manager->tweens.empty());
}

TEST_F(Tweens, StoppingInsideOnUpdateSkipsCompletionAndLaterTweensWaitAFrame) {
    Trace tr;
    std::shared_ptr<Tween> self = Traced(tr);
    // 0.01 s is shorter than one frame, so this tween would complete in the very update that stops
    // it. Stop() must take effect before the completion step.
    self->SetTime(0.01f).SetEase(Ease::Linear).SetOnUpdate([&](float, float) { self->Stop(); });
    int laterUpdates = 0;
    // This completion callback adds a tween while the manager is going through its list, so the
    // list has to cope with growing during a pass.
    Tween::New()->SetTime(0.01f).SetOnComplete(
        [&] { Tween::New()->SetTime(1).SetOnUpdate([&](float, float) { ++laterUpdates; }); });
    h.Step();
    EXPECT_EQ(tr.completes, 0);
    EXPECT_EQ(laterUpdates, 0) << "a tween made during the pass is first updated next frame";
    h.Step();
    EXPECT_EQ(laterUpdates, 1);
    self->Stop();  // stopping a tween no longer in the list does nothing
    EXPECT_EQ(manager->tweens.size(), 1u);
}

TEST_F(Tweens, ZeroDurationCompletesOnTheFirstFrame) {
    Trace tr;
    Traced(tr)->SetTime(0).SetEase(Ease::Linear).SetStart(0).SetEnd(4);
    h.Step();
    EXPECT_EQ(tr.completes, 1);
    // A duration of 0 must not lead to a division by zero: there is one update, and it reports the
    // end value exactly.
    EXPECT_EQ(tr.values, std::vector<float>{4.0f});
    platform::Time::SetTimeScale(0);
    Trace still;
    Traced(still)->SetTime(0).SetEase(Ease::Linear);
    h.Step();
    EXPECT_EQ(still.completes, 1);
    EXPECT_TRUE(still.values.empty()) << "with no frame time and no delay it completes without an update";
}

TEST_F(Tweens, SceneUnloadSweepStopsOnlyDestroyOnLoadTweens) {
    auto a = Tween::New();
    auto b = Tween::New();
    b->SetDestroyOnLoad(false);
    EXPECT_FALSE(b->GetDestroyOnLoad());
    // Called directly, without unloading a scene. The tween left at its default is removed, and
    // the one that opted out stays.
    manager->OnSceneUnload(platform::SceneManager::GetActiveScene());
    ASSERT_EQ(manager->tweens.size(), 1u);
    EXPECT_EQ(manager->tweens[0], b);
}

TEST(TweenManagerMadeOnDemand, LogsOnceAndLaterTweensUseIt) {
    RegisterTweenTypes();
    Harness h;
    // The instance is static and may still be set by an earlier test. This test also avoids the
    // fixture, whose SetUp would supply a manager.
    TweenManager::instance.reset();
    Tween::New();
    Tween::New();
    EXPECT_EQ(h.CountLogged("Attempted to make Tween without a TweenManager, so making one first"), 1);
    GameObject* made = GameObject::Find("TweenManager");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetComponent<TweenManager>()->tweens.size(), 2u);
    platform::DestroyImmediate(made);
    Tween::New();
    EXPECT_EQ(h.CountLogged("Attempted to make Tween"), 2) << "a destroyed manager counts as none";
}

TEST_F(Tweens, StoppingATweenHeldByAnEarlierManagerTakesItOutOfThatManagersList) {
    Trace tr;
    auto held = Traced(tr);
    held->SetTime(1).SetEase(Ease::Linear);
    // A newer manager (another scene's) becomes the one new tweens register with.
    TweenManager* newer = GameObject::Create("TweenManager")->AddComponent<TweenManager>();
    ASSERT_EQ(TweenManager::instance.get(), newer);
    // Stop() has to reach the manager that holds the tween, not TweenManager::instance, which is
    // the newer one by now. The 90 frames that follow exceed the tween's one second, so a tween
    // still running would show up in the trace.
    held->Stop();
    EXPECT_TRUE(manager->tweens.empty()) << "left frozen in the list of the manager that runs it";
    h.Step(90);
    EXPECT_TRUE(tr.values.empty());
    EXPECT_EQ(tr.completes, 0);
}

TEST_F(Tweens, ANonFiniteFrameTimeNeitherReachesTheCurveNorSticksInTheClock) {
    Trace tr;
    auto t = Traced(tr);
    t->SetTime(0.5f).SetEase(Ease::Custom).SetCustomEase(platform::AnimationCurve::Linear(0, 0, 1, 1));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN added to the clock would stay there, and since comparisons with NaN are false the
    // tween would never complete. Infinity would end it at once.
    for (float bad : {nan, std::numeric_limits<float>::infinity()}) h.engine().RunFrame(bad);
    for (float v : tr.values) EXPECT_TRUE(std::isfinite(v));
    // The clock is still good: the tween completes on time afterwards.
    h.StepSeconds(0.6f);
    EXPECT_EQ(tr.completes, 1);
    for (float v : tr.values) EXPECT_TRUE(std::isfinite(v));
    EXPECT_FLOAT_EQ(t->GetValue(nan), 0);
}
