/*
 * Checks how path nodes wake their enemies and hostages, release dangers and decide that a stop is
 * done. The fixture loads a small scene, steps it once and finds objects by name. From there the
 * tests call ActivateNode and CheckStatus themselves and set the `active` flags by hand in place
 * of a fight, so no frames pass between a change and its check. The last test needs no player: it
 * gives a scene file to the content validation and reads the error texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "characters/EnemyController.h"
#include "characters/HostageController.h"
#include "effects/Hazard.h"
#include "level/NavigationNode.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerController.h"

namespace {

class Stops : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to look for
        // objects in a scene that did not load.
        ASSERT_TRUE(h.LoadScene(platform::testing::Harness::Fixture("path/stops.json").string()));
        h.Step(1);
        player = platform::GameObject::Find("Player")->GetComponent<PlayerController>();
    }
    // The name must belong to an object in the scene that carries a NavigationNode, since the
    // result is dereferenced. The EXPECT records which name was not found.
    NavigationNode& Node(const std::string& name) {
        platform::GameObject* o = platform::GameObject::Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->GetComponent<NavigationNode>();
    }
    EnemyController& Enemy(const std::string& name) {
        return *platform::GameObject::Find("Enemies/" + name)->GetComponent<EnemyController>();
    }
    HostageController& Hostage() { return *platform::GameObject::Find("H1")->GetComponent<HostageController>(); }

    gametest::GameHarness h;
    PlayerController* player = nullptr;
};

}  // namespace

TEST_F(Stops, EachNodeLinksTheNextBackToItself) {
    EXPECT_EQ(Node("Nodes").Previous.get(), nullptr);
    EXPECT_EQ(Node("Stop").Previous.get(), &Node("Nodes"));
    EXPECT_EQ(Node("Empty").Previous.get(), &Node("Stop"));
    EXPECT_EQ(Node("Exit").Previous.get(), &Node("Rescue"));
}

// CheckStatus is called without activating the node first, so the answers come from the node's
// kind and the flags alone.
TEST_F(Stops, StatusByKindEnemiesAndHostages) {
    struct Case {
        const char* node;
        bool e1, e2, hostage;
        bool done;
    };
    const Case cases[] = {
        {"Stop", true, true, true, false},     // both enemies up
        {"Stop", false, true, true, false},    // one still up
        {"Stop", false, false, true, true},    // both down, hostage alive
        {"Stop", false, false, false, false},  // the hostage died first: never done
        {"Stop", true, false, false, false},
        {"Empty", true, true, true, true},   // no enemies of its own: done at once
        {"Rescue", true, true, true, true},  // a Save stop waits for its hostages alone here
        {"Rescue", false, false, false, false},
        {"Nodes", false, false, true, false},  // Walk, Exit: never done
        {"Exit", false, false, true, false},
    };
    // Each row sets all three flags before asking, so nothing carries over from the row before.
    for (const Case& c : cases) {
        Enemy("E1").active = c.e1;
        Enemy("E2").active = c.e2;
        Hostage().active = c.hostage;
        EXPECT_EQ(Node(c.node).CheckStatus(), c.done)
            << c.node << " e1 " << c.e1 << " e2 " << c.e2 << " hostage " << c.hostage;
    }
}

// The celebration comes from CheckStatus itself: the hostage is still calm after the call that
// returns false, and celebrates after the one that returns true.
TEST_F(Stops, ADoneStopTellsItsHostagesToCelebrate) {
    Node("Stop").ActivateNode(player);
    // The stop cannot be done without a living hostage, so the rest of the test would mean nothing
    // if activation had not woken it.
    ASSERT_TRUE(Hostage().active);
    Enemy("E1").active = false;
    EXPECT_FALSE(Node("Stop").CheckStatus());
    EXPECT_FALSE(Hostage().celebrating);
    Enemy("E2").active = false;
    EXPECT_TRUE(Node("Stop").CheckStatus());
    EXPECT_TRUE(Hostage().celebrating);
}

TEST_F(Stops, ActivatingAShootStopWakesItsEnemiesAndHostagesOnce) {
    NavigationNode& stop = Node("Stop");
    stop.ActivateNode(player);
    EXPECT_TRUE(stop.activated);
    EXPECT_TRUE(Enemy("E1").active);
    EXPECT_TRUE(Enemy("E2").active);
    EXPECT_EQ(Enemy("E1").playerTarget.get(), player);
    EXPECT_TRUE(Hostage().active);
    // E3 belongs to another stop, so it shows that only the node's own enemies are woken.
    EXPECT_FALSE(Enemy("E3").active);
    // A later call does not set the stop up again: a downed enemy stays down.
    Enemy("E1").active = false;
    stop.ActivateNode(player);
    EXPECT_FALSE(Enemy("E1").active);
}

TEST_F(Stops, ASaveStopWakesHostagesButNoEnemiesAndWalkNodesWakeNothing) {
    Node("Rescue").ActivateNode(player);
    EXPECT_TRUE(Hostage().active);
    // Rescue has just woken the hostage. Clearing the flag lets the check below show that the walk
    // node does not wake it again.
    Hostage().active = false;
    NavigationNode& walk = Node("WalkWithEnemies");
    walk.ActivateNode(player);
    EXPECT_TRUE(walk.activated);
    EXPECT_FALSE(Enemy("E1").active);
    EXPECT_FALSE(Hostage().active);
}

// Nodes has a trigger link to Later, so activating the first also wakes E3, while Stop, the next
// node on the path, stays asleep.
TEST_F(Stops, ATriggerLinkWakesTheLaterStopEarlyAndOnlyOnce) {
    Node("Nodes").ActivateNode(player);
    EXPECT_TRUE(Node("Nodes").activated);
    EXPECT_TRUE(Node("Later").activated);
    EXPECT_TRUE(Enemy("E3").active);
    EXPECT_FALSE(Node("Stop").activated);
    EXPECT_FALSE(Enemy("E1").active);
    // Stands for an enemy downed before the player arrives. The normal activation of Later must
    // not bring it back.
    Enemy("E3").active = false;
    Node("Later").ActivateNode(player);
    EXPECT_FALSE(Enemy("E3").active);
}

// Getting past the call is the main check, since endless recursion would overflow the stack. The
// flags then show that both nodes of the loop were still activated.
TEST_F(Stops, TriggerLinksThatLoopBackEndInsteadOfRecursingForever) {
    Node("LoopA").ActivateNode(player);
    EXPECT_TRUE(Node("LoopA").activated);
    EXPECT_TRUE(Node("LoopB").activated);
}

TEST_F(Stops, ASaveStopReleasesItsDangersAndIsDoneOnceTheyAreOverWithItsHostagesAlive) {
    NavigationNode& rescue = Node("Falling");
    platform::GameObject* rock = platform::GameObject::Find("Danger/Rock");
    // The rock must be held still beforehand, or the non-kinematic state after activation would
    // prove nothing.
    ASSERT_TRUE(rock->GetComponent<platform::Rigidbody>()->isKinematic());
    rescue.ActivateNode(player);
    EXPECT_FALSE(rock->GetComponent<platform::Rigidbody>()->isKinematic());
    EXPECT_TRUE(Hostage().active);
    EXPECT_FALSE(rescue.CheckStatus());
    // Ends the danger by hand instead of waiting for the fall. The two conditions are then tried
    // apart: danger over with the hostage down is not done, and danger over with the hostage alive
    // is.
    rock->GetComponent<Hazard>()->IsDone = true;
    Hostage().active = false;
    EXPECT_FALSE(rescue.CheckStatus());
    Hostage().active = true;
    EXPECT_TRUE(rescue.CheckStatus());
}

// Uses its own harness instead of the Stops fixture, because the scene is only validated here and
// never loaded.
TEST(NodeLoops, ValidationRefusesALoopOfNodesAtOneSpotNamingItsNodes) {
    gametest::GameHarness h;
    const std::vector<std::string> errors =
        platform::Content::CheckScene(gametest::GameHarness::Fixture("path/loops.json"));
    auto has = [&](const std::string& text) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(text) != e.npos; });
    };
    // The exact count matters: the pair is reported once, not once from each of its nodes, and
    // RoundA's loop adds no error.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(has("path nodes \"Path/Self\" -> \"Path/Self\""));
    EXPECT_TRUE(has("\"PairA\" -> \"PairB\" -> \"PairA\""));
    EXPECT_TRUE(has("loops.json"));
    // A loop that covers ground is walked round and round, but it is not stuck in one frame.
    EXPECT_FALSE(has("RoundA"));
    // The shipped levels have none.
    EXPECT_TRUE(platform::Content::CheckScene(platform::Content::SceneFile("Level01")).empty());
}
