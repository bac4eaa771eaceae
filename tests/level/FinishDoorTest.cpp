/*
 * Rides objects along z through a small fixture scene with a finish line and a door, and checks
 * what each sets off. The Runner must trigger both and the Crate neither. SetUp gives the door a
 * minimal animator controller and empties the record of played sounds, so the counts in the tests
 * start from zero.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GameHarness.h"
#include "level/Door.h"
#include "level/Finish.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/Audio.h"
#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"

namespace {

class FinishAndDoor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.LoadScene(platform::testing::Harness::Fixture("path/finish.json").string()));
        // An "open" trigger the door's animator knows, so that firing it can be seen.
        auto controller = std::make_unique<platform::AnimatorController>();
        controller->parameters.push_back({"open", platform::AnimatorParameterType::Trigger, 0});
        controller->states.push_back({"Closed", {}, 1});
        // The registry takes ownership of the controller; the animator is handed only the plain
        // pointer.
        platform::AnimatorController* c = platform::AssetRegistry::Get().Add("test-door", std::move(controller));
        animator()->controller = c;
        h.Step(1);
        // Comes after the first frame, so that sounds from the scene's start are not counted.
        platform::Audio::ClearPlayed();
    }
    /// Moves `name` to z in steps of 0.25 per frame, as the player rides.
    void MoveTo(const std::string& name, float z) {
        platform::Transform& t = platform::GameObject::Find(name)->transform();
        // Moves forward only: an object already at or past z stays where it is and just gets the
        // two closing frames. The small steps, with a frame after each, keep it from jumping over
        // a trigger.
        while (t.position().z < z) {
            t.SetPosition(t.position() + glm::vec3(0, 0, 0.25f));
            h.Step(1);
        }
        h.Step(2);
    }
    Finish& finish() { return *platform::GameObject::Find("FinishLine")->GetComponent<Finish>(); }
    Door& door() { return *platform::GameObject::Find("Door")->GetComponent<Door>(); }
    platform::Animator* animator() { return platform::GameObject::Find("Door")->GetComponent<platform::Animator>(); }
    // Reads the child's own active flag, not whether its parents are active. The path is relative
    // to FinishLine and must exist, since the result is used unchecked.
    bool Shown(const char* path) {
        return platform::GameObject::Find("FinishLine")->transform().Find(path)->gameObject().activeSelf();
    }

    gametest::GameHarness h;
};

}  // namespace

TEST_F(FinishAndDoor, ThePlayerCrossingTheLineShowsConfettiAndPlaysFinishOnce) {
    EXPECT_FALSE(Shown("Rain"));
    MoveTo("Runner", 5);
    EXPECT_TRUE(finish().crossed);
    EXPECT_TRUE(Shown("Rain"));
    EXPECT_TRUE(Shown("Left"));
    EXPECT_EQ(platform::Audio::CountPlayed("finish"), 1);
    // Out and back in again: still once.
    platform::GameObject::Find("Runner")->transform().SetPosition({0, 0, -3});
    // Frames pass with the Runner back at z = -3, before the line, so the second ride is a new
    // entry.
    h.Step(3);
    MoveTo("Runner", 5);
    EXPECT_EQ(platform::Audio::CountPlayed("finish"), 1);
}

TEST_F(FinishAndDoor, OnlyThePlayerSetsThemOff) {
    // 12 lies beyond both the 5 and the 10 that the Runner rides to in the other tests.
    MoveTo("Crate", 12);
    EXPECT_FALSE(finish().crossed);
    EXPECT_FALSE(Shown("Rain"));
    EXPECT_EQ(platform::Audio::CountPlayed("finish"), 0);
    EXPECT_FALSE(door().doorOpen);
    EXPECT_FALSE(animator()->IsTriggerSet("open"));
}

TEST_F(FinishAndDoor, ThePlayerWalkingIntoADoorOpensIt) {
    MoveTo("Runner", 10);
    EXPECT_TRUE(door().doorOpen);
    EXPECT_TRUE(animator()->IsTriggerSet("open"));
}
