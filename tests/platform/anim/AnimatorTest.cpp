/*
 * Runs animator controllers and clips from fixture content through a real engine, frame by frame,
 * and checks the resulting states, parameters and poses. The fixture installs the content,
 * animation and time types, loads the assets, and then lets each test make animators by controller
 * name. Frames advances time in steps of a sixtieth of a second, so the expected poses follow from
 * frame counts. The last test does without the fixture: it writes broken assets to a temporary
 * directory and checks the errors that loading reports.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/anim/AnimModule.h"
#include "platform/anim/Animator.h"
#include "platform/content/Content.h"
#include "platform/core/BuildPaths.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/time/Clocks.h"
#include "platform/time/Timeline.h"

using namespace platform;

namespace {

/// What the "alpha" hook last wrote, per object name: a stand-in for a UI component.
std::map<std::string, float>& Alphas() {
    static std::map<std::string, float> a;
    return a;
}

void RegisterAlphaHook() {
    // The mask tells which of the four channels carry a value. Alpha uses only the first, so
    // without bit 0 there is nothing to write and the hook reports false.
    AnimatedProperties::Register("alpha", [](GameObject& go, const std::array<float, 4>& v, unsigned mask) {
        if (!(mask & 1)) return false;
        Alphas()[go.name] = v[0];
        return true;
    });
}

// Returns the loader's error messages; an empty list means that everything loaded.
std::vector<std::string> LoadContent(const std::filesystem::path& root) {
    Content::SetRoots(root, root / "none");
    return Content::LoadAll();
}

// Owns one engine per test, while the asset registry, the clocks and the log are shared by the
// whole process. SetUp and TearDown therefore clear what a test could otherwise pass on to the
// next.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // UnknownParametersAreWarnedOnceAndIgnored counts the warnings in the history, so it has
        // to start empty.
        Log::ClearHistory();
        Content::Install(engine_);
        InstallAnimation(engine_);
        RegisterTimeTypes();
        // Has to come before the content loads: a clip curve naming a property that nothing
        // animates is refused as an error.
        RegisterAlphaHook();
        auto errors = LoadContent(std::filesystem::path(platform::CheckoutFixturesDir()) / "anim/content");
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    void TearDown() override {
        AssetRegistry::Get().Clear();
        Clocks::Get().Clear();
    }
    // The children "Hinge" and "Panel" are there for clips that address them by name. The animator
    // starts in its controller's first state once a frame has run.
    Animator* Make(const char* controller, const char* name = "Thing") {
        GameObject* go = GameObject::Create(name);
        GameObject::Create("Hinge", &go->transform());
        GameObject::Create("Panel", &go->transform());
        auto* a = go->AddComponent<Animator>();
        a->controller = AssetRegistry::Get().Find<AnimatorController>(controller);
        return a;
    }
    // At the default step, 60 frames make one second.
    void Frames(int n, float dt = 1 / 60.f) {
        for (int i = 0; i < n; ++i) engine_.RunFrame(dt);
    }
    static float HingeY(Animator* a) { return a->transform().Find("Hinge")->localEulerAngles().y; }
    Engine engine_;
};

TEST_F(AnimatorTest, TriggerFiresItsTransitionAndIsConsumed) {
    Animator* door = Make("door");
    Frames(1);
    EXPECT_EQ(door->currentStateName(), "Closed");
    door->SetTrigger("open");
    EXPECT_TRUE(door->IsTriggerSet("open"));
    Frames(1);
    EXPECT_EQ(door->currentStateName(), "Open");
    EXPECT_FALSE(door->IsTriggerSet("open"));
    // No transition out of Open uses "open": the trigger waits, set, until one does.
    door->SetTrigger("open");
    Frames(3);
    EXPECT_TRUE(door->IsTriggerSet("open"));
    door->ResetTrigger("open");
    EXPECT_FALSE(door->IsTriggerSet("open"));
}

TEST_F(AnimatorTest, ExitTimeHoldsATransitionUntilTheClipHasPlayed) {
    Animator* door = Make("door");
    door->SetTrigger(Animator::StringToHash("open"));
    Frames(1);
    // Set while the "Open" clip has barely begun, so the trigger has to wait for the exit time and
    // stay set until then.
    door->SetTrigger("close");
    Frames(30);  // half of the one-second clip
    EXPECT_EQ(door->currentStateName(), "Open");
    EXPECT_NEAR(HingeY(door), 45, 1.5);  // keys without tangents interpolate in straight lines
    // With the 30 frames before, this passes the end of the one-second clip, so the waiting
    // transition fires and uses up the trigger.
    Frames(31);
    EXPECT_EQ(door->currentStateName(), "Shut");
    EXPECT_FALSE(door->IsTriggerSet("close"));
}

TEST_F(AnimatorTest, NonLoopingClipHoldsItsLastValue) {
    Animator* door = Make("door");
    door->Play("Open");
    // Two seconds on a one-second clip: the pose stops at 90 degrees while normalizedTime counts
    // on to 2.
    Frames(120);
    EXPECT_NEAR(HingeY(door), 90, 1e-3);
    EXPECT_NEAR(door->normalizedTime(), 2, 0.02);
}

TEST_F(AnimatorTest, BoolIntAndFloatConditionsPickTheirTransitions) {
    struct Case {
        const char* name;
        std::function<void(Animator&)> set;
        const char* state;
    };
    // The cases that end in "Idle" are the negative ones: an integer with the wrong value, and the
    // float without the trigger it goes with.
    const Case cases[] = {
        {"bool on", [](Animator& a) { a.SetBool("move", true); }, "Walk"},
        {"int equals", [](Animator& a) { a.SetInteger("Transition", 2); }, "Fast"},
        {"int other", [](Animator& a) { a.SetInteger("Transition", 1); }, "Idle"},
        {"trigger, float low",
         [](Animator& a) {
             a.SetFloat("cType", 0);
             a.SetTrigger("celebrate");
         },
         "Cheer"},
        {"trigger, float high",
         [](Animator& a) {
             a.SetFloat("cType", 1);
             a.SetTrigger("celebrate");
         },
         "Dance"},
        {"float alone", [](Animator& a) { a.SetFloat("cType", 1); }, "Idle"},
    };
    for (const Case& c : cases) {
        // A new animator for each case, so that no parameter or state carries over from the one
        // before.
        Animator* a = Make("person");
        c.set(*a);
        Frames(1);
        EXPECT_EQ(a->currentStateName(), c.state) << c.name;
        DestroyImmediate(&a->gameObject());
    }
}

TEST_F(AnimatorTest, BoolReturnsAndCrossFadeBlends) {
    Animator* a = Make("person");
    a->SetBool("move", true);
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Walk");
    EXPECT_TRUE(a->IsInTransition());
    // 16 frames in all, about 0.27 seconds, which is still inside the half-second fade.
    Frames(15);
    EXPECT_TRUE(a->IsInTransition());
    Frames(16);  // past the half-second fade; the bob rises 2 per second
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_NEAR(a->transform().localPosition().y, 1.0, 0.1);
    a->SetBool("move", false);
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_TRUE(a->GetBool(Animator::StringToHash("move")) == false);
}

TEST_F(AnimatorTest, PlaybackSpeedScalesAndReversesTime) {
    // Half a second in the state "Fast" (its own speed 2): the clip's time is the animator's speed.
    const std::pair<float, float> cases[] = {{1, 1}, {0.5f, 0.5f}, {0, 0}, {-0.5f, -0.5f}};
    for (auto [speed, expected] : cases) {
        Animator* a = Make("person");
        a->Play("Fast");
        a->speed = speed;
        Frames(30);
        // bob: 0 → 2 at 1 s → 0 at 2 s, looping; backwards from 0 wraps to the end.
        float y = a->transform().localPosition().y;
        // Adding 4, two whole loops, keeps the argument positive, since fmod keeps the sign of its
        // input. For -0.5 this gives 3.5, which wraps to 1.5.
        float wrapped = std::fmod(expected + 4, 2.0f);
        // The bob as a triangle wave: rising to 2 in the first second and falling back in the
        // next. A wrapped time of 1.5 gives 2 * (2 - 1.5) = 1.
        float want = wrapped <= 1 ? 2 * wrapped : 2 * (2 - wrapped);
        EXPECT_NEAR(y, want, 0.05) << "speed " << speed;
        DestroyImmediate(&a->gameObject());
    }
}

TEST_F(AnimatorTest, StateSpeedTimelineAndDisableAllCount) {
    Animator* a = Make("person");
    a->Play("Fast");  // state speed 2
    // 15 frames are a quarter of a second; at state speed 2 that is half a second of clip, where
    // the bob stands at 1.
    Frames(15);
    EXPECT_NEAR(a->transform().localPosition().y, 1.0, 0.05);
    // A clock with scale 0 stops time for whatever follows it, so the bob must stay at 1 for the
    // next 15 frames.
    Clocks::Get().Add("Slow", 0);
    auto* tl = a->gameObject().AddComponent<Timeline>();
    tl->globalClockKey = "Slow";
    Frames(15);
    EXPECT_NEAR(a->transform().localPosition().y, 1.0, 0.05);
    // The timeline goes before the animator is disabled, so the next check tests the disabling
    // alone.
    DestroyImmediate(tl);
    a->SetEnabled(false);
    Frames(15);
    EXPECT_NEAR(a->transform().localPosition().y, 1.0, 0.05);
    a->SetEnabled(true);
    // Another half second of clip time brings the bob to its peak of 2. This holds only if neither
    // pause lost or reset the clip's position.
    Frames(15);
    EXPECT_NEAR(a->transform().localPosition().y, 2.0, 0.05);
}

TEST_F(AnimatorTest, ClipsDriveRegisteredPropertyGroupsOnChildren) {
    auto clip = AssetRegistry::Get().Find<AnimationClip>("fade-in");
    auto controller = std::make_unique<AnimatorController>();
    controller->states.push_back({"Fade", clip, 1});
    // The registry takes ownership, leaving c as a plain pointer that is good until TearDown
    // clears the registry.
    AnimatorController* c = AssetRegistry::Get().Add("fader", std::move(controller));
    Animator* a = Make("door", "Screen");
    // Replaces the "door" controller before any frame has run, so only the fade acts on the
    // object.
    a->controller = c;
    // A quarter of a second, by which time the fade is halfway.
    Frames(15);
    EXPECT_NEAR(Alphas()["Panel"], 0.5, 0.02);
    EXPECT_NEAR(a->transform().Find("Panel")->localScale().x, 0.75, 0.01);
    EXPECT_NEAR(a->transform().Find("Panel")->localScale().y, 1, 1e-6);  // channels not animated stay
}

TEST_F(AnimatorTest, UnknownParametersAreWarnedOnceAndIgnored) {
    Animator* a = Make("door");
    a->SetTrigger("nope");
    a->SetTrigger("nope");
    // Warns once here and once more in GetBool below, as the two are different operations. With
    // the single warning for "nope", that makes 3.
    a->SetBool("open", true);  // a trigger, not a bool
    EXPECT_FALSE(a->GetBool("open"));
    int warnings = 0;
    for (auto& m : Log::History()) warnings += m.type == LogType::Warning;
    EXPECT_EQ(warnings, 3);  // the unknown name once, the wrong type once for each operation
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Closed");
}

TEST_F(AnimatorTest, NoControllerDoesNothing) {
    Animator* a = Make("door");
    a->controller = nullptr;
    Frames(2);
    // Without a controller there is no state to name, and the parameter calls below must not fail:
    // setting is ignored and reading gives 0.
    EXPECT_EQ(a->currentStateName(), "");
    a->SetTrigger("open");
    EXPECT_EQ(a->GetInteger("x"), 0);
}

TEST(AnimationContent, BadControllersAndClipsAreRefusedWithTheirPlace) {
    Log::SetEcho(false);
    Engine engine;
    Content::Install(engine);
    InstallAnimation(engine);
    // Each pair holds an asset and a piece of the error it must cause, either the place in the
    // JSON or the wording. The places begin with "/assets/0" because each asset is wrapped below
    // as the only entry of an "assets" array.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": "AnimatorController", "name": "c", "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "missing"}]}]})",
         "/assets/0/transitions/0/conditions/0/parameter"},
        {R"({"type": "AnimatorController", "name": "c", "parameters": [{"name": "t", "type": "Trigger"}],
             "states": [{"name": "A"}], "transitions": [{"to": "A", "conditions": [{"parameter": "t", "mode": "Greater"}]}]})",
         "a trigger or bool is tested with If or IfNot"},
        {R"({"type": "AnimatorController", "name": "c", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "no state \"B\""},
        {R"({"type": "AnimatorController", "name": "c", "states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
         "needs conditions or an exit time"},
        {R"({"type": "AnimatorController", "name": "c", "states": [{"name": "A", "clip": "none"}]})",
         "no asset \"none\""},
        {R"({"type": "AnimatorController", "name": "c", "states": []})", "at least one state"},
        {R"({"type": "AnimationClip", "name": "k", "curves": [{"path": "", "property": "glow.x", "keys": [{"time": 0, "value": 1}]}]})",
         "nothing animates \"glow\""},
        {R"({"type": "AnimationClip", "name": "k", "curves": [{"property": "localPosition", "keys": [{"time": 0, "value": 1}]}]})",
         "/assets/0/curves/0/property"},
        {R"({"type": "AnimationClip", "name": "k", "curves": [{"property": "localScale.x", "keys": [{"time": 1, "value": 1}, {"time": 0, "value": 0}]}]})",
         "in order of time"},
    };
    auto root = std::filesystem::temp_directory_path() / ("skewer-anim-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "assets");
    // The smallest project file, kept valid so that the first error reported comes from the asset
    // under test. The stream is a temporary, so the file is closed and complete at the end of the
    // statement.
    std::ofstream(root / "build.json")
        << R"({"version": "1", "tags": ["Untagged"], "layers": ["Default"], "scenes": [], "settings": {}})";
    for (auto [asset, expected] : cases) {
        // Overwrites the previous case's file, so each load sees a single broken asset.
        std::ofstream(root / "assets" / "anim.json") << std::string(R"({"assets": [)") + asset + "]}";
        auto errors = LoadContent(root);
        ASSERT_FALSE(errors.empty()) << asset;
        EXPECT_NE(errors.front().find(expected), std::string::npos) << errors.front();
        // A controller whose parts do not fit is never half-made.
        if (std::string(expected).find("no asset") == std::string::npos) {
            // Skipped for the unknown clip, where the fault is a reference to another asset and
            // not in how the controller's own parts fit.
            EXPECT_EQ(AssetRegistry::Get().Find<AnimatorController>("c"), nullptr) << asset;
        }
        // Keeps a controller "c" registered in one round from being found by the next round's
        // check.
        AssetRegistry::Get().Clear();
    }
    std::filesystem::remove_all(root);
}

}  // namespace
