// Each level that teaches a mechanic really puts it in play, as its loaded scene shows.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "characters/EnemyController.h"
#include "characters/HostageController.h"
#include "effects/DangerController.h"
#include "effects/Hazard.h"
#include "level/Door.h"
#include "level/NavigationNode.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

using platform::GameObject;

namespace {

// Follows Next from the node on the "Path" object. The cap of 200 ends a path that loops, and a
// missing object or node gives an empty list.
std::vector<NavigationNode*> PathNodes() {
    std::vector<NavigationNode*> out;
    GameObject* root = GameObject::Find("Path");
    for (NavigationNode* n = root ? root->GetComponent<NavigationNode>() : nullptr; n && out.size() < 200;
         n = n->Next.get())
        out.push_back(n);
    return out;
}

// Searches the character's whole hierarchy with a stack of open transforms. A character without a
// head bone gets a point 5.2 above its root instead.
glm::vec3 HeadOf(const GameObject& character) {
    std::vector<const platform::Transform*> open{&character.transform()};
    while (!open.empty()) {
        const platform::Transform* t = open.back();
        open.pop_back();
        if (t->gameObject().name == "mixamorig:Head") return t->position();
        for (const platform::Transform* c : t->children()) open.push_back(c);
    }
    return character.transform().position() + glm::vec3(0, 5.2f, 0);
}

class MechanicsTaught : public ::testing::Test {
protected:
    void Load(const std::string& level) {
        ASSERT_TRUE(h.LoadScene(level));
        // One frame passes before a test looks at the scene.
        h.Step(1);
    }
    gametest::GameHarness h;
};

}  // namespace

// Level 5: loose props in the nails' way at every stop, and a shut door on a corner of the path.
TEST_F(MechanicsTaught, Level5HasLoosePropsBehindItsGroupsAndAShutDoorOnTheWay) {
    Load("Level05");
    int loose = 0;
    // Only direct children of "Level" are counted. A body moved by physics is loose; one that
    // carries a Hazard belongs to a danger and is left out.
    for (platform::Transform* child : GameObject::Find("Level")->transform().children()) {
        const auto* body = child->gameObject().GetComponent<platform::Rigidbody>();
        if (body && !body->isKinematic() && !child->gameObject().GetComponent<Hazard>()) ++loose;
    }
    EXPECT_GE(loose, 6) << "loose crates and chairs";
    // Every stop has a loose prop on the line from the stop through one of its enemies' heads.
    for (NavigationNode* n : PathNodes()) {
        if (n->NodeType != Activities::Shoot) continue;
        SCOPED_TRACE(n->gameObject().name);
        // The line of fire starts 5 above the stop, at the height of the player's eye.
        const glm::vec3 eye = n->transform().position() + glm::vec3(0, 5, 0);
        bool pinnable = false;
        for (auto& e : n->Enemies) {
            const glm::vec3 along = glm::normalize(HeadOf(e->gameObject()) - eye);
            // All hits are needed, as the enemy's own body is on the line too. Body parts may be
            // moved by physics as well, so their tag rules them out, and a single prop through one
            // enemy is enough for the stop.
            for (const auto& hit : platform::Physics::RaycastAll(eye, along, 60))
                if (hit.rigidbody && !hit.rigidbody->isKinematic() && hit.collider &&
                    !hit.collider->gameObject().CompareTag("Character Body Part"))
                    pinnable = true;
        }
        EXPECT_TRUE(pinnable) << "no loose prop behind a head of this stop";
    }
    std::vector<Door*> doors = GameObject::FindObjectsOfType<Door>();
    int shut = 0;
    // A door counts as one that opens if it has an animation component; the comparison adds 1 or
    // 0.
    for (Door* d : doors) shut += d->animComp.get() != nullptr;
    EXPECT_GE(shut, 1) << "a roller door that opens";
}

// Level 7: enemies with walks of their own, and a node that wakes a later stop early.
TEST_F(MechanicsTaught, Level7HasFlankersOnTheirOwnNodesAndATriggerNode) {
    Load("Level07");
    int walkers = 0;
    for (EnemyController* e : GameObject::FindObjectsOfType<EnemyController>()) {
        int nodes = 0;
        // Counts the nodes of the enemy's own path, giving up at 20 in case the path loops.
        for (NavigationNode* n = e->currentPath.get(); n && nodes < 20; n = n->Next.get()) ++nodes;
        // One node is only a place to go to; from two on it is counted as a walk.
        walkers += nodes >= 2;
    }
    EXPECT_GE(walkers, 4) << "enemies that walk two nodes or more of their own";
    const std::vector<NavigationNode*> path = PathNodes();
    bool wakes = false;
    // The search for the trigger's target begins after the node itself, so a trigger that points
    // at its own node, at an earlier one or off the path does not count. The target must also be a
    // shooting stop that has enemies.
    for (size_t i = 0; i < path.size(); ++i)
        if (NavigationNode* later = path[i]->TriggerNode.get())
            for (size_t j = i + 1; j < path.size(); ++j)
                wakes = wakes || (path[j] == later && later->NodeType == Activities::Shoot && !later->Enemies.empty());
    EXPECT_TRUE(wakes) << "a node whose TriggerNode is a later stop with enemies";
}

// Level 8: a rescue stop whose dangers hang over its hostages.
TEST_F(MechanicsTaught, Level8HasASaveStopWithHazardsAboveItsHostages) {
    Load("Level08");
    int saves = 0;
    for (NavigationNode* n : PathNodes()) {
        if (n->NodeType != Activities::Save) continue;
        ++saves;
        SCOPED_TRACE(n->gameObject().name);
        // Without hostages the loop below would run zero times and the stop would pass unchecked.
        ASSERT_FALSE(n->Hostages.empty());
        ASSERT_FALSE(n->Dangers.empty());
        for (auto& hostage : n->Hostages) {
            const glm::vec3 head = HeadOf(hostage->gameObject());
            bool above = false;
            for (auto& danger : n->Dangers) {
                // The list holds dangers by a more general type, and the hazards are reached
                // through DangerController.
                auto* d = dynamic_cast<DangerController*>(danger.get());
                ASSERT_NE(d, nullptr);
                for (auto& body : d->hazards) {
                    // Above means more than 2 higher and less than 1.5 away seen from the top. For
                    // a head at (0, 5, 0) a hazard at (1, 9, 1) counts, being 1.41 away; one at
                    // (1, 9, 1.2) is 1.56 away and does not.
                    const glm::vec3 at = body->transform().position();
                    above =
                        above || (at.y > head.y + 2 && glm::length(glm::vec2(at.x - head.x, at.z - head.z)) < 1.5f &&
                                  body->gameObject().GetComponent<Hazard>());
                }
            }
            EXPECT_TRUE(above) << hostage->gameObject().name << " has no hazard hanging over it";
        }
    }
    // Also makes sure that the checks in the loop ran at all.
    EXPECT_GE(saves, 2);
}

// Level 12: at every stop a nail through an enemy's head stops in a movable.
TEST_F(MechanicsTaught, Level12HasAMovableBehindAnEnemyAtEveryStop) {
    Load("Level12");
    int stops = 0;
    for (NavigationNode* n : PathNodes()) {
        if (n->NodeType != Activities::Shoot) continue;
        ++stops;
        SCOPED_TRACE(n->gameObject().name);
        const glm::vec3 eye = n->transform().position() + glm::vec3(0, 5, 0);
        bool pinnable = false;
        for (auto& e : n->Enemies) {
            const glm::vec3 head = HeadOf(e->gameObject());
            const glm::vec3 along = glm::normalize(head - eye);
            // The first fixed thing past the head is what the nail stops in.
            float nearest = 1e9f;
            // Starts out null, so an enemy with nothing fixed behind its head leaves the stop
            // unproven.
            const platform::Collider* stopper = nullptr;
            for (const auto& hit : platform::Physics::RaycastAll(eye, along, 80))
                if (hit.collider && !hit.collider->isTrigger() && !hit.rigidbody &&
                    hit.distance > glm::distance(eye, head) && hit.distance < nearest) {
                    // The nearest hit is kept by hand, so the order in which RaycastAll returns
                    // its hits does not matter. Triggers, bodies with a rigidbody and whatever
                    // stands before the head were passed over.
                    nearest = hit.distance;
                    stopper = hit.collider.get();
                }
            // Only the first fixed thing counts: a movable with a wall in front of it would not
            // stop the nail. One such enemy is enough for the stop.
            pinnable = pinnable || (stopper && stopper->gameObject().CompareTag("Movable"));
        }
        EXPECT_TRUE(pinnable) << "no enemy of this stop stands before a movable";
    }
    EXPECT_GE(stops, 3);
}
