// The late campaign (levels 22-31) read as the designer wrote it: every level a layout of its own,
// harder as it goes with small rests, every mechanic in play, barrels a nail can use, something to
// pin to behind every group, and rescue stops whose hazards hang over their hostages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "level/LevelPlan.h"
#include "platform/core/BuildPaths.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"

using platform::Json;
namespace fs = std::filesystem;

namespace {

constexpr int kFirstLate = 22;
constexpr int kLastLate = 31;
/// The walking speed of a plan that names none.
constexpr float kDefaultSpeed = 4;

struct Point {
    float x = 0, z = 0;
};

float Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.z - b.z); }

struct Character {
    Point at;
    std::string prefab;
    float speed = 0;
    bool walks = false;  ///< along nodes of its own
};

struct Stop {
    std::string name;
    bool save = false;
    Point at;
    float facing = 0;
    std::vector<Character> enemies, hostages;
    std::vector<std::string> dangers;
    bool triggers = false;
};

struct Prop {
    std::string prefab;  ///< empty for a role prop
    std::string role;
    std::string name;
    Point at;
};

struct Level {
    int number = 0;
    Json doc;
    float speed = kDefaultSpeed;
    std::vector<std::vector<int>> rooms;
    std::set<std::set<std::pair<int, int>>> doors;
    std::vector<Stop> stops;
    std::vector<Prop> props;
    bool triggers = false;
    int shutDoors = 0;
};

std::string FileName(int number) { return (number < 10 ? "Level0" : "Level") + std::to_string(number) + ".json"; }

Point At(const Json& j) { return {j[0].get<float>(), j[1].get<float>()}; }

Point Place(Point stop, float facing, float bearing, float distance) {
    const float a = (facing + bearing) * static_cast<float>(M_PI) / 180.0f;
    return {stop.x + distance * std::sin(a), stop.z + distance * std::cos(a)};
}

Character ReadCharacter(const Json& j, const Stop& stop, float speed, const std::string& prefab) {
    Character c;
    c.prefab = prefab;
    c.speed = speed;
    if (j.is_array()) {
        c.at = Place(stop.at, stop.facing, j[0].get<float>(), j[1].get<float>());
        if (j.size() > 2) c.prefab = j[2].get<std::string>();
        return c;
    }
    c.at = Place(stop.at, stop.facing, j["bearing"].get<float>(), j["distance"].get<float>());
    c.prefab = j.value("template", prefab);
    c.speed = j.value("speed", speed);
    c.walks = j.contains("walk");
    return c;
}

// The blast's radius as the barrel's template sets it (the levels are written for that one).
float BlastRadius() {
    const fs::path file = fs::path(platform::CheckoutContentDir()) / "prefabs" / "barrel.json";
    const std::optional<std::string> text = platform::ReadFile(file);
    if (!text) {
        ADD_FAILURE() << "no barrel template " << file;
        return 0;
    }
    const Json doc = Json::parse(*text);
    for (const Json& object : doc.at("objects"))
        for (const Json& component : object.value("components", Json::array()))
            if (component.value("type", "") == "ExplosiveBarrel") return component.at("explosionRadius").get<float>();
    ADD_FAILURE() << "no ExplosiveBarrel in " << file;
    return 0;
}

Level Read(int number) {
    Level level;
    level.number = number;
    const fs::path file = fs::path(platform::CheckoutContentDir()) / "levels" / FileName(number);
    const std::optional<std::string> text = platform::ReadFile(file);
    if (!text) {
        ADD_FAILURE() << "no plan " << file;
        return level;
    }
    level.doc = Json::parse(*text);
    const Json& doc = level.doc;
    level.speed = doc.value("speed", kDefaultSpeed);
    if (doc.contains("rooms")) level.rooms = doc["rooms"].get<std::vector<std::vector<int>>>();
    // A doorway is its two cells, or an object naming them "between" (a shut door).
    if (doc.contains("doors"))
        for (const Json& door : doc["doors"]) {
            const Json& d = door.is_object() ? door["between"] : door;
            level.doors.insert(std::set<std::pair<int, int>>{{d[0][0].get<int>(), d[0][1].get<int>()},
                                                             {d[1][0].get<int>(), d[1][1].get<int>()}});
            level.shutDoors += door.is_object() && door.value("shut", false);
        }
    int hostages = 0;
    if (doc.contains("path"))
        for (const Json& node : doc["path"]) {
            const bool trigger = node.contains("fields") && node["fields"].contains("TriggerNode");
            level.triggers = level.triggers || trigger;
            if (!node.contains("stop") && !node.contains("save")) continue;
            Stop s;
            s.save = node.contains("save");
            s.name = node[s.save ? "save" : "stop"].get<std::string>();
            s.at = At(node["at"]);
            s.facing = node.value("facing", 0.0f);
            s.triggers = trigger;
            for (const Json& e : node.value("enemies", Json::array()))
                s.enemies.push_back(ReadCharacter(e, s, level.speed, "enemy"));
            // Hostages take turns in the two outfits unless one is named.
            for (const Json& h : node.value("hostages", Json::array()))
                s.hostages.push_back(ReadCharacter(h, s, 0, hostages++ % 2 ? "hostage-b" : "hostage"));
            if (node.contains("fields") && node["fields"].contains("Dangers"))
                for (const Json& d : node["fields"]["Dangers"]) s.dangers.push_back(d.get<std::string>());
            level.stops.push_back(s);
        }
    for (const Json& p : doc.value("props", Json::array())) {
        Prop prop;
        prop.name = p.value("name", "");
        if (p.contains("template")) {
            prop.prefab = p["template"].get<std::string>();
            prop.at = At(p["at"]);
        } else {
            for (auto it = p.begin(); it != p.end(); ++it)
                if (it.value().is_array()) {
                    prop.role = it.key();
                    prop.at = At(it.value());
                }
        }
        level.props.push_back(prop);
    }
    return level;
}

std::vector<Level> LateLevels() {
    std::vector<Level> out;
    for (int n = kFirstLate; n <= kLastLate; ++n) out.push_back(Read(n));
    return out;
}

int MostEnemiesAtAStop(const Level& level) {
    size_t most = 0;
    for (const Stop& s : level.stops) most = std::max(most, s.enemies.size());
    return static_cast<int>(most);
}

int Enemies(const Level& level) {
    int n = 0;
    for (const Stop& s : level.stops) n += static_cast<int>(s.enemies.size());
    return n;
}

float FastestWalker(const Level& level) {
    float fastest = 0;
    for (const Stop& s : level.stops)
        for (const Character& e : s.enemies) fastest = std::max(fastest, e.speed);
    return fastest;
}

/// The rooms as shapes, wherever they stand: each room moved so that the plan's first cell is (0, 0).
std::vector<std::vector<int>> Shape(std::vector<std::vector<int>> rooms, bool mirrored) {
    if (rooms.empty()) return rooms;
    for (auto& r : rooms)
        if (mirrored) r = {-r[1], -r[0], r[2], r[3]};
    int i0 = rooms[0][0], j0 = rooms[0][2];
    for (const auto& r : rooms) i0 = std::min(i0, r[0]), j0 = std::min(j0, r[2]);
    for (auto& r : rooms) r = {r[0] - i0, r[1] - i0, r[2] - j0, r[3] - j0};
    std::sort(rooms.begin(), rooms.end());
    return rooms;
}

std::optional<int> RoomOf(const Level& level, Point p) {
    const int i = static_cast<int>(std::floor(p.x / LevelPlan::kCell + 0.5f));
    const int j = static_cast<int>(std::floor(p.z / LevelPlan::kCell + 0.5f));
    for (size_t k = 0; k < level.rooms.size(); ++k) {
        const auto& r = level.rooms[k];
        if (i >= r[0] && i <= r[1] && j >= r[2] && j <= r[3]) return static_cast<int>(k);
    }
    return std::nullopt;
}

std::pair<int, int> CellOf(Point p) {
    return {static_cast<int>(std::floor(p.x / LevelPlan::kCell + 0.5f)),
            static_cast<int>(std::floor(p.z / LevelPlan::kCell + 0.5f))};
}

/// How near a nail's line passes a prop's middle and still meets it: the collider's longest
/// half-side (any yaw), 0 for a prop with nothing to pin to.
float PropReach(const Prop& p) {
    static const std::map<std::string, float> kReach = {
        {"cover", 1.2f}, {"low-cover", 1.5f}, {"pillar", 0.8f}, {"wall-dressing", 3.6f}, {"set-piece", 2.9f}};
    // A moving board or car stops the nail too; it is hung 2-3 behind the enemy it is for.
    static const std::map<std::string, float> kMovableReach = {{"movable-sign", 5.0f}, {"movable-lift", 2.4f}};
    const auto it = kReach.find(p.role);
    if (it != kReach.end()) return it->second + 0.4f;
    const auto movable = kMovableReach.find(p.prefab);
    return movable == kMovableReach.end() ? 0 : movable->second + 0.4f;
}

/// Whether a nail flying on from `from` along `dir` meets a wall or a solid prop within `reach`:
/// it leaves its room other than through a doorway, or passes close by a prop that has a collider.
bool MeetsSomethingToPinTo(const Level& level, Point from, Point dir, float reach) {
    constexpr float kStep = 0.25f, kHalfDoorway = 2.4f;
    std::optional<int> room = RoomOf(level, from);
    std::pair<int, int> cell = CellOf(from);
    for (float t = kStep; t <= reach; t += kStep) {
        const Point p{from.x + dir.x * t, from.z + dir.z * t};
        for (const Prop& prop : level.props)
            if (Distance(prop.at, p) < PropReach(prop)) return true;
        const std::pair<int, int> next = CellOf(p);
        if (next == cell) continue;
        const std::optional<int> nextRoom = RoomOf(level, p);
        if (!nextRoom) return true;
        if (*nextRoom != *room) {
            const bool door = level.doors.count({cell, next}) > 0;
            // The edge's middle: a doorway is open only there.
            const float mid = next.first != cell.first ? p.z - LevelPlan::kCell * static_cast<float>(cell.second)
                                                       : p.x - LevelPlan::kCell * static_cast<float>(cell.first);
            if (!door || std::fabs(mid) > kHalfDoorway) return true;
        }
        cell = next;
        room = nextRoom;
    }
    return false;
}

}  // namespace

TEST(LateCampaign, EveryLateLevelIsALayoutOfItsOwn) {
    std::map<int, Level> all;
    for (int n = 1; n <= 31; ++n) all[n] = Read(n);
    for (int n = kFirstLate; n <= kLastLate; ++n) {
        const Level& level = all[n];
        SCOPED_TRACE(FileName(n));
        EXPECT_FALSE(level.doc.contains("base")) << "a copy of another plan";
        EXPECT_FALSE(level.doc.value("mirror", false)) << "the campaign mirrors it on its own lap";
        ASSERT_FALSE(level.rooms.empty());
        for (const auto& [m, other] : all) {
            if (m == n || other.doc.contains("base") || other.rooms.empty()) continue;
            EXPECT_NE(Shape(level.rooms, false), Shape(other.rooms, false))
                << "the rooms of " << FileName(m) << " moved";
            EXPECT_NE(Shape(level.rooms, false), Shape(other.rooms, true))
                << "the rooms of " << FileName(m) << " mirrored";
        }
    }
}

// Stops, enemies at a stop and their speed rise over the late levels; a level may rest after a
// harder one, but only by a little, and the finale asks the most.
TEST(LateCampaign, DifficultyRisesWithSmallRestsToTheFinale) {
    const std::vector<Level> levels = LateLevels();
    for (size_t k = 0; k < levels.size(); ++k) {
        const Level& level = levels[k];
        SCOPED_TRACE(FileName(level.number));
        EXPECT_GE(level.stops.size(), 3u);
        EXPECT_LE(level.stops.size(), 5u);
        EXPECT_LE(MostEnemiesAtAStop(level), 6);
        EXPECT_GE(MostEnemiesAtAStop(level), 4) << "a late level is no warm-up";
        if (k == 0) continue;
        const Level& before = levels[k - 1];
        EXPECT_GE(MostEnemiesAtAStop(level), MostEnemiesAtAStop(before) - 1)
            << "more than a rest after " << before.number;
        EXPECT_GE(level.speed, before.speed - 1) << "more than a rest after " << before.number;
        EXPECT_GE(FastestWalker(level), FastestWalker(before) - 1) << "more than a rest after " << before.number;
    }
    const Level& first = levels.front();
    const Level& finale = levels.back();
    EXPECT_EQ(finale.number, 31);
    EXPECT_GE(finale.speed, 12) << "the last walkers are the fast ones";
    EXPECT_GE(finale.speed, first.speed + 4);
    for (const Level& level : levels) {
        SCOPED_TRACE(FileName(level.number));
        EXPECT_GE(finale.stops.size(), level.stops.size()) << "more stops than the finale";
        EXPECT_GE(Enemies(finale), Enemies(level)) << "more enemies than the finale";
        EXPECT_GE(MostEnemiesAtAStop(finale), MostEnemiesAtAStop(level)) << "a bigger crew than the finale's";
        EXPECT_GE(finale.speed, level.speed) << "faster walkers than the finale's";
    }
}

TEST(LateCampaign, EveryMechanicIsInPlay) {
    std::set<std::string> used;
    const float radius = BlastRadius();
    for (const Level& level : LateLevels()) {
        if (level.triggers) used.insert("a stop woken early");
        if (level.shutDoors > 0) used.insert("a door that opens");
        std::vector<Point> barrels;
        for (const Prop& p : level.props) {
            if (!p.prefab.empty()) used.insert(p.prefab);
            if (p.role == "loose" || p.role == "chair") used.insert("a loose prop");
            if (p.prefab == "barrel") barrels.push_back(p.at);
        }
        for (size_t a = 0; a < barrels.size(); ++a)
            for (size_t b = a + 1; b < barrels.size(); ++b)
                if (Distance(barrels[a], barrels[b]) < radius) used.insert("a chain of two barrels");
        for (const Stop& s : level.stops) {
            if (s.save && !s.dangers.empty()) used.insert("a rescue stop");
            for (const Character& c : s.enemies) {
                used.insert(c.prefab);
                if (c.walks) used.insert("an enemy walking its own nodes");
            }
            for (const Character& c : s.hostages) used.insert(c.prefab);
            if (s.enemies.size() == 6) used.insert("six at a stop");
        }
    }
    for (const char* mechanic :
         {"barrel", "a chain of two barrels", "enemy", "enemy-bare", "enemy-armoured", "hostage", "hostage-b",
          "a stop woken early", "six at a stop", "a rescue stop", "a door that opens", "a loose prop",
          "an enemy walking its own nodes", "movable-sign", "movable-lift", "danger-girder", "danger"})
        EXPECT_TRUE(used.count(mechanic)) << "no late level has " << mechanic;
}

// One nail into a barrel takes two enemies of a stop or sets off a barrel that does, and no
// blast reaches a hostage.
TEST(LateCampaign, EveryBarrelIsPlacedSoThatOneNailUsesIt) {
    const float radius = BlastRadius();
    for (const Level& level : LateLevels()) {
        SCOPED_TRACE(FileName(level.number));
        std::vector<const Prop*> barrels;
        for (const Prop& p : level.props)
            if (p.prefab == "barrel") barrels.push_back(&p);
        std::vector<bool> useful(barrels.size(), false);
        for (size_t k = 0; k < barrels.size(); ++k)
            for (const Stop& s : level.stops) {
                const auto reached = std::count_if(s.enemies.begin(), s.enemies.end(), [&](const Character& e) {
                    return Distance(e.at, barrels[k]->at) < radius - 1;
                });
                useful[k] = useful[k] || reached >= 2;
                for (const Character& h : s.hostages)
                    EXPECT_GE(Distance(h.at, barrels[k]->at), radius + 2)
                        << barrels[k]->name << " would take " << s.name << "'s hostage";
            }
        for (size_t k = 0; k < barrels.size(); ++k) {
            bool chained = false;
            for (size_t m = 0; m < barrels.size(); ++m)
                chained = chained || (m != k && useful[m] && Distance(barrels[k]->at, barrels[m]->at) < radius);
            EXPECT_TRUE(useful[k] || chained)
                << barrels[k]->name << " takes fewer than two enemies and sets off no barrel";
        }
    }
}

// A nail through an enemy flies on; a wall or a solid prop close behind each one gives it
// something to pin the body to.
TEST(LateCampaign, SomethingStandsBehindEveryEnemyToPinItTo) {
    constexpr float kReach = 18;
    for (const Level& level : LateLevels()) {
        SCOPED_TRACE(FileName(level.number));
        for (const Stop& s : level.stops)
            for (size_t k = 0; k < s.enemies.size(); ++k) {
                const Point e = s.enemies[k].at;
                const float d = Distance(e, s.at);
                const Point dir{(e.x - s.at.x) / d, (e.z - s.at.z) / d};
                EXPECT_TRUE(MeetsSomethingToPinTo(level, e, dir, kReach))
                    << s.name << "'s E" << k + 1 << " at [" << e.x << ", " << e.z << "] has open floor behind it";
            }
    }
}

// A rescue stop waits for dangers that fall on its own hostages: each one it lists is a hazard
// prop of the plan hanging over one of them.
TEST(LateCampaign, ARescueStopsHazardsHangOverItsHostages) {
    constexpr float kOverhead = 4;
    int rescues = 0;
    for (const Level& level : LateLevels()) {
        SCOPED_TRACE(FileName(level.number));
        for (const Stop& s : level.stops) {
            if (!s.save) continue;
            ++rescues;
            EXPECT_FALSE(s.hostages.empty()) << s.name;
            EXPECT_FALSE(s.dangers.empty()) << s.name << " waits for nothing to fall";
            for (const std::string& danger : s.dangers) {
                const auto prop = std::find_if(level.props.begin(), level.props.end(),
                                               [&](const Prop& p) { return "/Level/" + p.name == danger; });
                ASSERT_NE(prop, level.props.end())
                    << s.name << " lists " << danger << ", which the plan does not place";
                EXPECT_TRUE(prop->prefab == "danger" || prop->prefab == "danger-girder")
                    << danger << " is a " << prop->prefab << ", not a danger";
                float nearest = 1e9f;
                for (const Character& h : s.hostages) nearest = std::min(nearest, Distance(h.at, prop->at));
                EXPECT_LE(nearest, kOverhead) << danger << " hangs over no hostage of " << s.name;
            }
        }
    }
    EXPECT_GE(rescues, 1);
}
