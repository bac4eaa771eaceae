/*
 * Drives game objects through frames and compares the hooks that ran with the expected order.
 * Recorder components append "name.Hook" entries to the shared Events() list, and each test reads
 * that list after stepping the harness. Creation and activation log at once, while Start, the
 * updates and delayed destruction show up only after a Step. Behaviour changed from inside an
 * update, by destroying, creating or throwing, is checked the same way.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/testing/Harness.h"

using namespace platform;
using platform::testing::Harness;

namespace {

class Lifecycle : public ::testing::Test {
protected:
    // Events() is shared between tests, so entries from an earlier one are dropped before the body
    // runs. The harness is a member and already exists at this point.
    void SetUp() override {
        RegisterTestTypes();
        Events().clear();
    }
    Harness h;
};

// Drops entries by substring, not by exact hook. "Update" therefore removes "a.LateUpdate" as
// well, and an object's name filters out everything that object logged.
std::vector<std::string> Without(const std::vector<std::string>& events, const std::string& hook) {
    std::vector<std::string> out;
    for (auto& e : events)
        if (e.find(hook) == std::string::npos) out.push_back(e);
    return out;
}

}  // namespace

TEST_F(Lifecycle, HooksRunInFrameOrder) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>();
    EXPECT_EQ(Events(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    h.Step();
    EXPECT_EQ(Events(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
    Events().clear();
    // Destroy just marks the object. It still gets Update and LateUpdate in the next frame, and
    // OnDisable and OnDestroy follow after them.
    Destroy(a);
    EXPECT_TRUE(Events().empty()) << "destruction waits for the end of the frame";
    h.Step();
    EXPECT_EQ(Events(), (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, ParentActivationWakesChildrenAndDeactivationDisablesThem) {
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("c", &parent->transform());
    child->AddComponent<Recorder>();
    EXPECT_TRUE(Events().empty()) << "nothing wakes under an inactive parent";
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(Events(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(Events(), (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}))
        << "Awake runs once; OnEnable every time";
    // Switching the child off logs the last OnDisable. The parent's round trip must add nothing
    // after it, because the child's own switch is still off.
    child->SetActive(false);
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(Events().back(), "c.OnDisable") << "a child switched off itself stays off";
}

TEST_F(Lifecycle, StartRunsOnceBeforeTheFirstUpdateEvenAfterReenabling) {
    GameObject* a = GameObject::Create("a");
    auto* r = a->AddComponent<Recorder>();
    // Switched off before its first frame, the component has been awake and enabled but never
    // started. Start stays due until a frame finds it enabled.
    r->SetEnabled(false);
    h.Step();
    EXPECT_EQ(Without(Events(), "Update"), (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    r->SetEnabled(true);
    h.Step(2);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "a.Start"), 1);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "a.Update"), 2);
}

TEST_F(Lifecycle, DestroyingAnotherObjectDuringUpdateIsSafe) {
    GameObject* killer = GameObject::Create("killer");
    // The killer is created first and so is updated first; the zero count of victim updates below
    // rests on that order.
    GameObject* victim = GameObject::Create("victim");
    auto* k = killer->AddComponent<Recorder>();
    victim->AddComponent<Recorder>();
    Ref<GameObject> victimRef(victim);
    h.Step();
    Events().clear();
    // The lambda holds a handle and not a raw pointer, so it can tell whether the victim is still
    // there before destroying it.
    k->onUpdate = [victimRef](Recorder&) {
        if (victimRef) DestroyImmediate(victimRef.get());
    };
    h.Step();
    EXPECT_FALSE(victimRef);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "victim.Update"), 0)
        << "a behaviour destroyed earlier in the pass is not updated";
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "victim.OnDestroy"), 1);
}

TEST_F(Lifecycle, ObjectsCreatedDuringUpdateStartNextFrame) {
    GameObject* spawner = GameObject::Create("spawner");
    auto* s = spawner->AddComponent<Recorder>();
    s->logUpdates = false;
    int spawned = 0;
    s->onUpdate = [&spawned](Recorder&) {
        // The counter limits this to the first update; otherwise the second Step would spawn
        // another object and add its entries to the list.
        if (spawned++ == 0) GameObject::Create("spawned")->AddComponent<Recorder>();
    };
    h.Step();
    EXPECT_EQ(Without(Events(), "spawner"), (std::vector<std::string>{"spawned.Awake", "spawned.OnEnable"}));
    h.Step();
    auto spawnedEvents = Without(Events(), "spawner");
    // Guards the index below: entries 0 and 1 are Awake and OnEnable, so Start has to be entry 2.
    ASSERT_GE(spawnedEvents.size(), 3u);
    EXPECT_EQ(spawnedEvents[2], "spawned.Start");
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesTheObject) {
    GameObject* a = GameObject::Create("a");
    auto* r = a->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    h.Step();
    Events().clear();
    Destroy(r);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    h.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(Without(Events(), "Update"), (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    GameObject* a = GameObject::Create("a");
    auto* bad = a->AddComponent<Recorder>();
    // The throw comes from a's Update, while the check looks at b's LateUpdate. That shows a later
    // pass of the same frame still reached another object.
    bad->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Recorder>();
    h.Step();
    EXPECT_TRUE(h.Logged("boom", LogType::Exception));
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "b.LateUpdate"), 1);
}

TEST_F(Lifecycle, QuitRunsTheQuittingNotificationOnce) {
    struct Quitter : Behaviour {
        // Has to point at a live counter before Quit is called, since the hook writes through it
        // without a check.
        int* count;
        void OnApplicationQuit() override { ++*count; }
    };
    int count = 0;
    GameObject::Create("q")->AddComponent<Quitter>()->count = &count;
    h.engine().Quit();
    h.engine().Quit();
    EXPECT_EQ(count, 1);
}
