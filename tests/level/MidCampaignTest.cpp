// The middle of the campaign, read from the scenes the game builds from the plans: each level uses
// the mechanics it is written around, keeps the rules every level keeps, and gets harder than the
// ones before it; no two plans of the campaign share a layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <glm/geometric.hpp>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "characters/EnemyArmor.h"
#include "characters/EnemyController.h"
#include "characters/HostageController.h"
#include "effects/DangerController.h"
#include "effects/ExplosiveBarrel.h"
#include "level/Door.h"
#include "level/NavigationNode.h"
#include "platform/core/BuildPaths.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkinnedMeshRenderer.h"

using platform::GameObject;
using platform::Json;
using platform::Transform;

namespace {

constexpr float kEyeHeight = 5;
/// The bot sets a barrel off for the enemies well inside its blast (this much inside its radius);
/// a level is written for that.
constexpr float kBlastReachInside = 1;
/// A hostage this much beyond a blast's radius could still be caught in it.
constexpr float kBlastDangerBeyond = 2;
/// How far behind an enemy a nail may fly and still find something to pin the body to.
constexpr float kPinReach = 16;

struct Stop {
    std::string name;
    bool rescue = false;
    glm::vec3 at{0};
    std::vector<Transform*> enemies;
    std::vector<Transform*> hostages;
    std::vector<DangerController*> dangers;
};

/// What a level is made of, as the loaded scene holds it.
struct Built {
    std::vector<Stop> stops;
    std::vector<glm::vec3> barrels;
    /// The widest blast of the level's barrels.
    float blastRadius = 0;
    bool armour = false;
    bool wakesALaterStop = false;
    bool walkers = false;
    std::set<std::string> hostageLooks;
    float speed = 0;
};

std::vector<NavigationNode*> PathNodes() {
    std::vector<NavigationNode*> out;
    GameObject* root = GameObject::Find("Path");
    for (NavigationNode* n = root ? root->GetComponent<NavigationNode>() : nullptr; n && out.size() < 200;
         n = n->Next.get())
        out.push_back(n);
    return out;
}

std::string HostageLook(const Transform& hostage) {
    auto* skin = hostage.gameObject().GetComponentInChildren<platform::SkinnedMeshRenderer>(true);
    return skin && skin->sharedMesh() ? skin->sharedMesh()->name : "";
}

Built Read() {
    Built b;
    const std::vector<NavigationNode*> nodes = PathNodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
        NavigationNode* n = nodes[i];
        if (NavigationNode* woken = n->TriggerNode.get())
            for (size_t j = i + 1; j < nodes.size(); ++j)
                if (nodes[j] == woken && woken->NodeType != Activities::Walk) b.wakesALaterStop = true;
        if (n->NodeType != Activities::Shoot && n->NodeType != Activities::Save) continue;
        Stop s;
        s.name = n->gameObject().name;
        s.rescue = n->NodeType == Activities::Save;
        s.at = n->transform().position();
        for (auto& e : n->Enemies)
            if (auto* enemy = dynamic_cast<EnemyController*>(e.get())) {
                s.enemies.push_back(&enemy->transform());
                b.armour = b.armour || enemy->gameObject().GetComponentInChildren<EnemyArmor>(true);
                b.walkers = b.walkers || enemy->currentPath.get();
                b.speed = std::max(b.speed, enemy->moveSpeed);
            }
        for (auto& h : n->Hostages)
            if (auto* hostage = dynamic_cast<HostageController*>(h.get())) {
                s.hostages.push_back(&hostage->transform());
                b.hostageLooks.insert(HostageLook(hostage->transform()));
            }
        for (auto& d : n->Dangers)
            if (auto* danger = dynamic_cast<DangerController*>(d.get())) s.dangers.push_back(danger);
        b.stops.push_back(s);
    }
    for (ExplosiveBarrel* barrel : GameObject::FindObjectsOfType<ExplosiveBarrel>()) {
        b.barrels.push_back(barrel->transform().position());
        b.blastRadius = std::max(b.blastRadius, barrel->explosionRadius);
    }
    return b;
}

float Flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// The most enemies of one stop a barrel's blast takes.
int MostInOneBlast(const Built& b, const glm::vec3& barrel) {
    int most = 0;
    const float reach = b.blastRadius - kBlastReachInside;
    for (const Stop& s : b.stops) {
        const auto n = std::count_if(s.enemies.begin(), s.enemies.end(),
                                     [&](Transform* e) { return Flat(e->position(), barrel) < reach; });
        most = std::max(most, static_cast<int>(n));
    }
    return most;
}

size_t BiggestGroup(const Built& b) {
    size_t most = 0;
    for (const Stop& s : b.stops) most = std::max(most, s.enemies.size());
    return most;
}

int Enemies(const Built& b) {
    int n = 0;
    for (const Stop& s : b.stops) n += static_cast<int>(s.enemies.size());
    return n;
}

bool HangsOverAHostage(const Stop& s) {
    for (DangerController* danger : s.dangers)
        for (const auto& body : danger->hazards) {
            const platform::Rigidbody* rb = body.get();
            if (!rb) continue;
            const glm::vec3 at = rb->transform().position();
            for (Transform* h : s.hostages)
                if (Flat(at, h->position()) < 2.5f && at.y > h->position().y + 6) return true;
        }
    return false;
}

/// How far past `target` the line from `eye` through it first meets fixed scenery (far away when nothing).
float SceneryBehind(const glm::vec3& eye, const glm::vec3& target) {
    const glm::vec3 along = glm::normalize(target - eye);
    const float to = glm::length(target - eye);
    float nearest = 1000;
    for (const platform::RaycastHit& hit : platform::Physics::RaycastAll(eye, along, to + 60)) {
        const platform::Collider* c = hit.collider.get();
        if (!c || c->isTrigger() || hit.distance < to) continue;
        const GameObject& go = c->gameObject();
        if (go.GetComponentInParent<EnemyController>() || go.GetComponentInParent<HostageController>()) continue;
        nearest = std::min(nearest, hit.distance - to);
    }
    return nearest;
}

class MidCampaign : public ::testing::Test {
protected:
    Built Load(const std::string& level) {
        EXPECT_TRUE(h.LoadScene(level)) << level;
        h.Step(1);
        return Read();
    }
    gametest::GameHarness h;
};

struct Level {
    const char* name;
    /// A breather: fewer enemies than the level before it, after something new.
    bool rest;
};

/// The levels this file looks after, in play order.
const Level kLevels[] = {{"Level09", true},  {"Level11", false}, {"Level14", false}, {"Level15", false},
                         {"Level16", true},  {"Level17", false}, {"Level18", true},  {"Level19", false},
                         {"Level20", false}, {"Level21", true}};

/// A loose prop: a body of its own, straight under the level, that is neither a drum nor a hazard.
bool HasLooseProps() {
    GameObject* level = GameObject::Find("Level");
    if (!level) return false;
    for (Transform* child : level->transform().children()) {
        const GameObject& go = child->gameObject();
        const auto* body = go.GetComponent<platform::Rigidbody>();
        if (body && !body->isKinematic() && !go.GetComponent<ExplosiveBarrel>() &&
            !go.GetComponentInChildren<DangerController>(true))
            return true;
    }
    return false;
}

/// The mechanics the loaded level puts in play, by name.
std::set<std::string> Mechanics(const Built& b) {
    std::set<std::string> out;
    for (size_t i = 0; i < b.barrels.size(); ++i) {
        if (MostInOneBlast(b, b.barrels[i]) >= 2) out.insert("barrel");
        for (size_t j = i + 1; j < b.barrels.size(); ++j)
            if (Flat(b.barrels[i], b.barrels[j]) < b.blastRadius) out.insert("chain");
    }
    if (b.hostageLooks.size() >= 2) out.insert("both hostages");
    if (b.armour) out.insert("armour");
    if (b.wakesALaterStop) out.insert("wake");
    if (b.walkers) out.insert("walkers");
    for (const Stop& s : b.stops)
        if (s.rescue && HangsOverAHostage(s)) out.insert("rescue");
    if (!GameObject::FindGameObjectsWithTag("Movable").empty()) out.insert("movable");
    // An open doorway has a door too, rolled up for good; a shut one rolls up as the player comes.
    for (const Door* door : GameObject::FindObjectsOfType<Door>())
        if (door->animComp.get()) out.insert("door");
    if (HasLooseProps()) out.insert("loose");
    return out;
}

}  // namespace

// What each level is written around is there in the scene, and nothing it is not: the drums (and
// a chain of them), both hostage kinds, helmets, a node that wakes a later stop, a rescue under a
// hanging danger, enemies walking nodes of their own, things that move, roller doors, loose props.
TEST_F(MidCampaign, EachLevelUsesTheMechanicsItIsWrittenAround) {
    struct Case {
        const char* level;
        std::set<std::string> mechanics;
        size_t biggestGroup;
    };
    const Case cases[] = {
        // A breather after the first rescue: one hostage among bare heads, nothing new.
        {"Level09", {}, 4},
        {"Level11", {"barrel", "both hostages", "wake"}, 4},
        {"Level14", {"barrel", "armour", "rescue"}, 6},
        {"Level15", {"barrel", "chain", "both hostages", "armour", "walkers", "movable", "door", "loose"}, 6},
        // The docks open with a breather: what the casino taught, one at a time.
        {"Level16", {"barrel", "walkers", "loose"}, 4},
        {"Level17", {"barrel", "armour", "wake", "walkers", "movable", "door", "loose"}, 6},
        // Fewer gunmen round the dock's rescue.
        {"Level18", {"armour", "rescue", "walkers", "door", "loose"}, 6},
        {"Level19", {"barrel", "chain", "both hostages", "armour", "walkers", "door", "loose"}, 6},
        {"Level20", {"both hostages", "armour", "walkers", "door", "loose"}, 6},
        // The mansion opens with a breather: smaller crews, what the docks taught.
        {"Level21", {"both hostages", "armour", "walkers", "door", "loose"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const Built b = Load(c.level);
        const std::set<std::string> used = Mechanics(b);
        std::string listed;
        for (const std::string& m : used) listed += " " + m;
        EXPECT_EQ(used, c.mechanics) << "the level uses:" << listed;
        EXPECT_EQ(BiggestGroup(b), c.biggestGroup);
    }
}

TEST_F(MidCampaign, EveryLevelKeepsTheRules) {
    for (const Level& level : kLevels) {
        SCOPED_TRACE(level.name);
        const Built b = Load(level.name);
        EXPECT_GE(b.stops.size(), 2u);
        EXPECT_LE(b.stops.size(), 5u);
        EXPECT_LE(BiggestGroup(b), 6u);
        std::vector<glm::vec3> hostages;
        for (const Stop& s : b.stops)
            for (Transform* t : s.hostages) hostages.push_back(t->position());
        const float danger = b.blastRadius + kBlastDangerBeyond;
        for (const glm::vec3& barrel : b.barrels) {
            EXPECT_GE(MostInOneBlast(b, barrel), 2)
                << "a drum at " << barrel.x << ", " << barrel.z << " wastes its nail";
            for (const glm::vec3& hostage : hostages) {
                EXPECT_GT(Flat(barrel, hostage), danger) << "a drum beside a hostage";
                // The mirrored lap flips the level after each barrel has taken the centre of its blast.
                EXPECT_GT(Flat(barrel, {-hostage.x, hostage.y, hostage.z}), danger)
                    << "in the mirrored lap a drum's blast at " << barrel.x << ", " << barrel.z << " reaches a hostage";
            }
        }
        for (const Stop& s : b.stops) {
            SCOPED_TRACE(s.name);
            const glm::vec3 eye = s.at + glm::vec3(0, kEyeHeight, 0);
            for (Transform* e : s.enemies)
                EXPECT_LT(SceneryBehind(eye, e->position() + glm::vec3(0, 4.5f, 0)), kPinReach)
                    << e->gameObject().name << " has nothing behind to be pinned to";
            if (s.rescue) {
                EXPECT_TRUE(HangsOverAHostage(s)) << "a rescue stop with nothing over its hostage";
            }
        }
    }
}

// Walkers get faster level by level and the crews grow, but for a breather now and then with
// fewer of them than the level before.
TEST_F(MidCampaign, WalkersGetFasterAndCrewsGrowWithBreathers) {
    float speed = 0;
    int before = 0, lastHard = 0;
    for (const Level& level : kLevels) {
        SCOPED_TRACE(level.name);
        const Built b = Load(level.name);
        EXPECT_GE(b.speed, speed) << "walkers slower than the level before";
        speed = b.speed;
        const int enemies = Enemies(b);
        if (level.rest) {
            if (before > 0) {
                EXPECT_LT(enemies, before) << "no breather after the level before";
            }
        } else {
            EXPECT_GE(enemies, lastHard) << "fewer enemies than the last level that was no breather";
            lastHard = enemies;
        }
        before = enemies;
    }
}

namespace {

using Cells = std::set<std::pair<int, int>>;
using Places = std::vector<std::pair<long, long>>;

/// A plan's floor cells and the places of its nodes, moved to start at the origin; `mirror` flips
/// left and right first, so a plan that is another one mirrored or shifted reads the same.
struct Layout {
    Cells cells;
    Places nodes;
};

Layout Normalised(const Json& plan, bool mirror) {
    Layout out;
    const int flip = mirror ? -1 : 1;
    for (const Json& r : plan.value("rooms", Json::array()))
        for (int i = r[0].get<int>(); i <= r[1].get<int>(); ++i)
            for (int j = r[2].get<int>(); j <= r[3].get<int>(); ++j) out.cells.insert({flip * i, j});
    if (!out.cells.empty()) {
        int i0 = out.cells.begin()->first, j0 = out.cells.begin()->second;
        for (const auto& [i, j] : out.cells) i0 = std::min(i0, i), j0 = std::min(j0, j);
        Cells moved;
        for (const auto& [i, j] : out.cells) moved.insert({i - i0, j - j0});
        out.cells = moved;
    }
    std::vector<std::pair<float, float>> at;
    for (const Json& n : plan.value("path", Json::array())) {
        const Json& p = n.contains("exit") ? n["exit"] : n["at"];
        at.push_back({flip * p[0].get<float>(), p[1].get<float>()});
    }
    for (const auto& [x, z] : at)
        out.nodes.push_back({std::lround(x - at.front().first), std::lround(z - at.front().second)});
    return out;
}

Json ReadPlan(const std::string& level) {
    std::ifstream in(std::string(platform::CheckoutContentDir()) + "/levels/" + level + ".json");
    return Json::parse(in, nullptr, false);
}

}  // namespace

// Each plan of its own is a layout of its own: no level is another one mirrored, shifted or with
// other walkers, neither in its floor nor in its path. A plan still written as another's `base`
// is left out until it has a layout of its own.
TEST(CampaignLayouts, NoTwoLevelsShareTheirRoomsOrTheirPath) {
    gametest::GameHarness h;
    std::map<std::string, Json> plans;
    for (const std::string& scene : platform::BuildSettings::Current().scenes) {
        if (scene.rfind("Level", 0) != 0) continue;
        Json plan = ReadPlan(scene);
        ASSERT_FALSE(plan.is_discarded()) << scene;
        if (!plan.contains("base")) plans[scene] = plan;
    }
    EXPECT_GE(plans.size(), 10u);
    for (auto a = plans.begin(); a != plans.end(); ++a)
        for (auto b = std::next(a); b != plans.end(); ++b) {
            const Layout la = Normalised(a->second, false);
            for (bool mirror : {false, true}) {
                const Layout lb = Normalised(b->second, mirror);
                EXPECT_NE(la.cells, lb.cells)
                    << a->first << " and " << b->first << " have the same rooms" << (mirror ? ", mirrored" : "");
                EXPECT_NE(la.nodes, lb.nodes)
                    << a->first << " and " << b->first << " ride the same path" << (mirror ? ", mirrored" : "");
            }
        }
}
