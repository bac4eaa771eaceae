#include "PhysicsFixture.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Clocks.h"
#include "platform/time/Timeline.h"

using namespace platform;

namespace {
float Height(const std::string& name) { return GameObject::Find(name)->transform().position().y; }
}  // namespace

TEST_F(PhysicsTest, ABodyOnASlowerClockFallsAlongTheSamePathAtItsPace) {
    Clocks::Get().Add("Slow", 0.5f);
    Clocks::Get().Add("Fast", 1);
    Load("clocks.json");
    // Heights of the body on the engine's own clock, frame by frame.
    std::vector<float> normal{Height("Ball")};
    std::vector<float> slow{Height("Slow Ball")};
    for (int i = 0; i < 120; ++i) {
        if (i == 60) Get<Timeline>("Slow Ball").SetGlobalClockKey("Fast");
        h.Step();
        normal.push_back(Height("Ball"));
        slow.push_back(Height("Slow Ball"));
    }
    const float start = normal.front();
    // Half as fast: after one second it is where the other was after half a second, a quarter of
    // the drop of the other after one second. (The slower body takes twice the steps for the same
    // path, which leaves a percent or two of difference.)
    auto close = [](float a, float b) { return std::abs(a - b) <= 0.03f * std::abs(b); };
    EXPECT_TRUE(close(start - slow[60], start - normal[30])) << start - slow[60] << " vs " << start - normal[30];
    EXPECT_TRUE(close(start - slow[60], 0.25f * (start - normal[60])));
    // Switched to a clock of scale 1 it goes on at full pace from where it was: one more second
    // brings it to where the other was after 1.5 s.
    EXPECT_TRUE(close(start - slow[120], start - normal[90])) << start - slow[120] << " vs " << start - normal[90];
}

TEST_F(PhysicsTest, TheTimelineWrapperSetsKinematicGravityAndVelocityInTimelineTime) {
    Clocks::Get().Add("Slow", 0.5f);
    Load("clocks.json");
    TimelineRigidbody* wrapper = Get<Timeline>("Slow Ball").rigidbody();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(GameObject::Create("Lone")->AddComponent<Timeline>()->rigidbody(), nullptr) << "no body, no wrapper";
    wrapper->SetKinematic(true);
    EXPECT_TRUE(Get<Rigidbody>("Slow Ball").isKinematic());
    wrapper->SetKinematic(false);
    wrapper->SetUseGravity(false);
    EXPECT_FALSE(wrapper->useGravity());
    h.Step();
    wrapper->SetVelocity({2, 0, 0});
    wrapper->SetAngularVelocity({0, 1, 0});
    EXPECT_TRUE(Near(Get<Rigidbody>("Slow Ball").velocity(), {1, 0, 0}, 1e-5f)) << "half speed in the world";
    EXPECT_TRUE(Near(wrapper->velocity(), {2, 0, 0}, 1e-5f));
    EXPECT_TRUE(Near(wrapper->angularVelocity(), {0, 1, 0}, 1e-5f));
    float x = Obj("Slow Ball").transform().position().x;
    h.StepSeconds(1);
    EXPECT_NEAR(Obj("Slow Ball").transform().position().x - x, 1, 0.02f);
    // A clock stopped to 0 holds the body still and gives it its speed back when it runs again.
    Clocks::Get().Find("Slow")->localTimeScale = 0;
    h.StepSeconds(0.5f);
    x = Obj("Slow Ball").transform().position().x;
    h.StepSeconds(0.5f);
    EXPECT_NEAR(Obj("Slow Ball").transform().position().x, x, 1e-4f);
    EXPECT_TRUE(Near(wrapper->velocity(), {2, 0, 0}, 1e-4f));
    Clocks::Get().Find("Slow")->localTimeScale = 1;
    h.Step();
    EXPECT_TRUE(Near(Get<Rigidbody>("Slow Ball").velocity(), {2, 0, 0}, 1e-4f));
}

// A clock that keeps changing pace (a slow-motion moment after every kill) must neither keep
// resting bodies awake nor put a moving one to sleep: rest is judged in the body's own time.
TEST_F(PhysicsTest, BodiesComeToRestInTheirOwnTimeWhateverTheirClockDoes) {
    GlobalClock& kill = Clocks::Get().Add("Kill", 1);
    Load("clock_rest.json");
    Rigidbody& crate = Get<Rigidbody>("Crate");
    Rigidbody& faller = Get<Rigidbody>("Faller");
    for (int frame = 0; frame < 6 * 60 && !crate.IsSleeping(); ++frame) {
        kill.localTimeScale = (frame / 15) % 2 ? 0.3f : 1.0f;
        h.Step();
    }
    EXPECT_TRUE(crate.IsSleeping()) << "a crate on the floor sleeps although its clock changes pace";
    EXPECT_FALSE(faller.IsSleeping());

    struct Case {
        const char* what;
        float scale;
        float seconds;
    };
    for (const Case& c : {Case{"on a clock of a tenth", 0.1f, 3}, Case{"on a stopped clock", 0, 3}}) {
        SCOPED_TRACE(c.what);
        kill.localTimeScale = c.scale;
        h.StepSeconds(c.seconds);
        EXPECT_FALSE(faller.IsSleeping()) << "a body in the air does not fall asleep however slowly it moves";
        kill.localTimeScale = 1;
        const float y = Height("Faller");
        h.StepSeconds(0.25f);
        EXPECT_LT(Height("Faller"), y - 0.1f) << "it goes on falling at full pace";
    }
}
