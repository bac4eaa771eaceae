/*
 * Checks when a DestroyTimer removes its object and what calls that off. Each test makes an object
 * through Timed, steps the harness's clock and reads the Ref, which turns false once the object is
 * destroyed.
 */
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "level/DestroyTimer.h"
#include "platform/core/GameObject.h"

using gametest::GameHarness;
using platform::GameObject;
using platform::Ref;

namespace {

Ref<GameObject> Timed(float timer) {
    GameObject* go = GameObject::Create("Timed");
    // Kept inactive while the component is added, so the timer has its value before the object
    // goes live.
    go->SetActive(false);
    go->AddComponent<DestroyTimer>()->timer = timer;
    go->SetActive(true);
    return Ref<GameObject>(go);
}

}  // namespace

TEST(DestroyTimerTest, TheObjectGoesAfterItsTime) {
    struct Case {
        float timer, aliveAt, goneBy;
    };
    const Case cases[] = {{1, 0.9f, 1.1f}, {0.25f, 0.2f, 0.3f}, {2.5f, 2.4f, 2.6f}};
    for (const Case& c : cases) {
        GameHarness h;
        Ref<GameObject> go = Timed(c.timer);
        h.StepSeconds(c.aliveAt);
        EXPECT_TRUE(go) << "timer " << c.timer;
        // goneBy counts from the start, so only the rest is stepped: 0.3 - 0.2 = 0.1 for the 0.25
        // timer.
        h.StepSeconds(c.goneBy - c.aliveAt);
        EXPECT_FALSE(go) << "timer " << c.timer;
    }
}

TEST(DestroyTimerTest, ATimerOfZeroOrLessDestroysAtStart) {
    for (float timer : {0.0f, -1.0f}) {
        GameHarness h;
        Ref<GameObject> go = Timed(timer);
        h.Step(1);
        EXPECT_FALSE(go) << "timer " << timer;
    }
}

TEST(DestroyTimerTest, DisablingCancelsTheDestructionForGood) {
    GameHarness h;
    Ref<GameObject> go = Timed(1);
    h.StepSeconds(0.5f);
    go->GetComponent<DestroyTimer>()->SetEnabled(false);
    // This brings the clock to 1.5 seconds, past the moment the object was due to go.
    h.StepSeconds(1);
    EXPECT_TRUE(go);
    go->GetComponent<DestroyTimer>()->SetEnabled(true);
    h.StepSeconds(2);
    EXPECT_TRUE(go) << "it started once and is not scheduled again";
}

TEST(DestroyTimerTest, DeactivatingTheObjectAlsoCancels) {
    GameHarness h;
    Ref<GameObject> go = Timed(1);
    h.StepSeconds(0.5f);
    // The component itself stays enabled here; only its object is switched off.
    go->SetActive(false);
    h.StepSeconds(1);
    go->SetActive(true);
    h.StepSeconds(1);
    EXPECT_TRUE(go);
}
