// The pieces a plan builds its mechanics from, played: things that move carry the nails stopped in
// them and what those nails hold, loose props ride a nail to the wall, a roller door rolls up for
// the player, an enemy walks its own nodes.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string_view>

#include "GameHarness.h"
#include "LevelPlanFixtures.h"
#include "characters/EnemyController.h"
#include "level/Door.h"
#include "level/LevelPlan.h"
#include "level/NavigationNode.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/NailController.h"
#include "weapons/NailVolley.h"

using platform::GameObject;
using platform::Json;

namespace {

// Takes JSON text and lays it over the one-stop plan, so a test spells out just what it needs to
// differ from that plan.
Json Plan(const std::string& changes) { return gametest::PlanWith(gametest::kOneStopPlan, changes); }

// Each test loads a small plan into this harness, lets simulated time pass and then looks objects
// up by their scene path. The lookups are static because they search the loaded scene, not the
// fixture.
class LevelMechanics : public ::testing::Test {
protected:
    // A failed load is a fatal assert, but in a helper it ends just this function; the calling
    // test goes on to its next line.
    void Load(const Json& plan) { ASSERT_TRUE(gametest::LoadPlan(h, plan, "Mechanics")); }
    // A missing object is recorded as a failure that prints its path, and null is still handed
    // back to the caller.
    static GameObject* Find(const std::string& path) {
        GameObject* o = GameObject::FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // Reads shot number i, counted from 0, out of the volley's list. It gives null until that shot
    // has been fired, so step the harness before asking. It relies on the object being called
    // Volley, as the builder below names it.
    static NailController* Nail(int i) {
        auto* volley = Find("Level/Volley")->GetComponent<NailVolley>();
        return volley && static_cast<int>(volley->fired.size()) > i ? volley->fired[i]->GetComponent<NailController>()
                                                                    : nullptr;
    }
    gametest::GameHarness h;
};

// A volley object for a plan's "objects": shots along +z from z = -6, each at [x, y], at once.
std::string Volley(const std::vector<std::pair<float, float>>& lanes, const std::string& wake = "") {
    // Origins and targets are parallel lists: entry n of one belongs with entry n of the other, so
    // both grow together in the loop.
    Json origins = Json::array(), targets = Json::array();
    for (auto [x, y] : lanes) {
        origins.push_back({x, y, -6});
        targets.push_back({x, y, 30});
    }
    // The extra braces make "components" an array holding one object, which is why the wake list
    // below is added through index 0.
    Json v = {{"name", "Volley"},
              {"components",
               {{{"type", "NailVolley"}, {"bullet", "prefab:nail"}, {"origins", origins}, {"targets", targets}}}}};
    // The key is left out altogether when there is no enemy to wake, rather than written as an
    // empty path.
    if (!wake.empty()) v["components"][0]["wakeEnemies"] = Json::array({wake});
    // Returned as text, not as Json, because the tests splice it into a larger raw string after
    // "objects": and have the whole parsed once.
    return Json::array({v}).dump();
}

}  // namespace

// One shot passes through E1 and stops in the movable. The test then checks both links of the
// chain: the nail is a child of the moving part, and the body part jointed to the nail travels as
// well.
TEST_F(LevelMechanics, ANailStoppedInASignOrALiftMovesWithItAndSoDoesTheBodyItHolds) {
    struct Case {
        const char* prefab;
        float y;             // height of the shot
        const char* parent;  // what the stopped nail hangs from
        int axis;            // the way the movable takes it: 0 sideways (a swing), 1 up
    };
    const Case cases[] = {{"movable-sign", 5.6f, "Level/Mover/Swing/Board", 0},
                          {"movable-lift", 5.4f, "Level/Mover/Car", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        // The plan's only enemy stands just before the movable, in the line of the shot.
        Load(Plan(std::string(R"({"props": [{"template": ")") + c.prefab +
                  R"(", "at": [0, 18], "name": "Mover"}], "objects": )" + Volley({{0, c.y}}, "/Enemies/E1") + "}"));
        // The nail starts at z -6 and the movable stands at z 18, so it has to cover about 24
        // units in this time, or roughly 40 units a second.
        h.StepSeconds(0.6f);
        NailController* nail = Nail(0);
        ASSERT_NE(nail, nullptr);
        ASSERT_FALSE(nail->active) << "the nail stopped";
        EXPECT_EQ(nail->transform().parent(), &Find(c.parent)->transform());
        auto* enemy = Find("Enemies/E1")->GetComponent<EnemyController>();
        EXPECT_FALSE(enemy->active) << "the nail went through the enemy first";
        // The body part the nail holds rides along with the movable.
        GameObject* held = nullptr;
        // A FixedJoint is taken as the sign that a part is pinned. Empty slots in the list are
        // skipped, and if several parts carry one, the last is used.
        for (auto& part : enemy->characterBodyParts)
            if (part && !part->GetComponents<platform::FixedJoint>().empty()) held = part.get();
        ASSERT_NE(held, nullptr) << "the nail holds a body part";
        // The baseline is read after the nail has stopped, so its flight does not count as
        // movement.
        const glm::vec3 nailAt = nail->transform().position(), heldAt = held->transform().position();
        float nailMoved = 0, heldMoved = 0;
        // Samples 4 seconds in steps of 0.1 and keeps the largest distance from the baseline. A
        // swing or a lift can be back near its start at the end, so comparing just the last
        // position could miss the motion.
        for (int i = 0; i < 40; ++i) {
            h.StepSeconds(0.1f);
            nailMoved = std::fmax(nailMoved, std::fabs(nail->transform().position()[c.axis] - nailAt[c.axis]));
            heldMoved = std::fmax(heldMoved, std::fabs(held->transform().position()[c.axis] - heldAt[c.axis]));
        }
        EXPECT_GT(nailMoved, 0.5f) << "the movable took the nail along";
        EXPECT_GT(heldMoved, 0.5f) << "and the body it holds";
    }
}

// The same shot is fired at three kinds of prop at [4, 10]. What differs is whether the nail lists
// the prop as skewered and where things end up along z.
TEST_F(LevelMechanics, ALooseCrateOrChairIsCarriedByTheNailAndACoverIsNot) {
    struct Case {
        const char* role;
        float y;
        bool carried;
    };
    for (const Case& c : {Case{"loose", 1.2f, true}, Case{"chair", 1.1f, true}, Case{"cover", 1.2f, false}}) {
        SCOPED_TRACE(c.role);
        Load(
            Plan(std::string(R"({"props": [{")") + c.role + R"(": [4, 10]}], "objects": )" + Volley({{4, c.y}}) + "}"));
        // The plan gives the prop no name, so it is recognised by its place under the level. This
        // has to happen before time passes, since a carried prop leaves z 10.
        GameObject* prop = nullptr;
        for (auto* child : Find("Level")->transform().children())
            if (child->position().z > 9 && child->position().z < 11 && std::fabs(child->position().x - 4) < 0.1f)
                prop = &child->gameObject();
        ASSERT_NE(prop, nullptr);
        h.StepSeconds(1);
        NailController* nail = Nail(0);
        ASSERT_NE(nail, nullptr);
        ASSERT_FALSE(nail->active);
        bool held = false;
        for (auto& s : nail->skewered) held = held || s.get() == prop;
        EXPECT_EQ(held, c.carried);
        // A carried prop starts at z 10 and must end beyond 20. A fixed cover keeps its place, so
        // a nail coming from z -6 must stop short of the cover's centre.
        if (c.carried) EXPECT_GT(prop->transform().position().z, 20) << "pinned at the far wall";
        else EXPECT_LT(nail->transform().position().z, 10) << "stopped in the fixed cover";
    }
}

// The shutter's vertical scale tells how far the door is open: 1 is fully shut, and close to 0 is
// rolled up.
TEST_F(LevelMechanics, AShutRollerDoorRollsUpOnceThePlayerWalksIntoIt) {
    Load(Plan(R"({"rooms": [[-1, 1, -1, 1], [-1, 1, 2, 2]],
                  "doors": [{"between": [[0, 1], [0, 2]], "shut": true}]})"));
    GameObject* door = Find("Level/Door");
    ASSERT_NE(door, nullptr);
    GameObject* shutter = &door->transform().Find("Shutter")->gameObject();
    auto* trigger = door->transform().Find("Trigger")->gameObject().GetComponent<Door>();
    ASSERT_NE(trigger, nullptr);
    ASSERT_NE(trigger->animComp.get(), nullptr) << "the door knows its shutter's animator";
    // Half a second with the player still away shows that the door does not open by itself.
    h.StepSeconds(0.5f);
    EXPECT_NEAR(shutter->transform().localScale().y, 1, 1e-3) << "shut until the player comes";
    GameObject* player = Find("Player");
    // Cells are 16 units wide and cell 0 is centred on 0, so cell 1 ends at z 24. This puts the
    // player 4 units short of the doorway between the two rooms.
    player->transform().SetPosition({0, 0, 20});
    h.StepSeconds(1);
    EXPECT_TRUE(trigger->doorOpen);
    EXPECT_LT(shutter->transform().localScale().y, 0.1f) << "rolled up into its drum";
}

// Walk nodes are written as bearing and distance from the stop, which here stands at the origin
// facing +z: x is distance times sine, z is distance times cosine.
TEST_F(LevelMechanics, AnEnemysOwnNodesAreChainedInThePlansOrderUnderTheLevel) {
    Load(Plan(R"({"path": [
        {"walk": "Path", "at": [0, -8]},
        {"stop": "Stop1", "at": [0, 0], "facing": 0,
         "enemies": [{"bearing": -20, "distance": 18, "walk": [[-50, 16], [-70, 10]]}]},
        {"exit": [16, 16]}]})"));
    auto* enemy = Find("Enemies/E1")->GetComponent<EnemyController>();
    ASSERT_NE(enemy->currentPath.get(), nullptr);
    std::vector<glm::vec3> nodes;
    // The limit of 5 keeps a chain that loops back on itself from running forever; the count check
    // below then fails instead.
    for (NavigationNode* n = enemy->currentPath.get(); n && nodes.size() < 5; n = n->Next.get())
        nodes.push_back(n->transform().position());
    ASSERT_EQ(nodes.size(), 2u) << "two nodes, in the plan's order";
    // The first node, 16 away at -50 degrees, lands at x of about -12.26; the second, 10 away at
    // -70, at z of about 3.42.
    EXPECT_NEAR(nodes[0].x, 16 * std::sin(glm::radians(-50.0f)), 1e-2);
    EXPECT_NEAR(nodes[1].z, 10 * std::cos(glm::radians(-70.0f)), 1e-2);
    EXPECT_NE(nodes[0], nodes[1]);
    EXPECT_TRUE(Find("Level/E1Walk1")->transform().IsChildOf(Find("Level")->transform()))
        << "the nodes are mirrored with the level";
}
