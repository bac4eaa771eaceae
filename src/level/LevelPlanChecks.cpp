#include <cmath>
#include <cstdio>

#include "level/LevelPlan.h"
#include "level/LevelPlanData.h"

namespace levelplan {

namespace {

constexpr float kCell = LevelPlan::kCell;
// Half the opening of a doorway, and how close to a wall's middle line a character may stand
// (half the wall's thickness and a body's radius).
constexpr float kHalfDoor = 2.4f;
constexpr float kWallClearance = 1.2f;
constexpr float kBodyWidth = 1.0f;

struct Segment {
    Point a, b;
};

// The solid stretches of every wall and doorway the scene writer puts up.
std::vector<Segment> SolidWalls(const Plan& plan) {
    std::vector<Segment> walls;
    ForEachRoomEdge(plan, [&](Cell cell, Cell step, bool isDoor) {
        const Point mid{kCell * (cell.first + step.first / 2.0f), kCell * (cell.second + step.second / 2.0f)};
        // A wall between cells side by side in x runs along z, and the other way round.
        const Point along = step.first ? Point{0, 1} : Point{1, 0};
        auto at = [&](float d) { return Point{mid.x + along.x * d, mid.z + along.z * d}; };
        if (isDoor) {
            walls.push_back({at(-kCell / 2), at(-kHalfDoor)});
            walls.push_back({at(kHalfDoor), at(kCell / 2)});
        } else {
            walls.push_back({at(-kCell / 2), at(kCell / 2)});
        }
    });
    return walls;
}

float Cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); }

bool Crosses(const Segment& s, const Segment& t) {
    const float d1 = Cross(t.a, t.b, s.a), d2 = Cross(t.a, t.b, s.b);
    const float d3 = Cross(s.a, s.b, t.a), d4 = Cross(s.a, s.b, t.b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

float Distance(Point p, const Segment& s) {
    const float dx = s.b.x - s.a.x, dz = s.b.z - s.a.z;
    const float len2 = dx * dx + dz * dz;
    float t = len2 > 0 ? ((p.x - s.a.x) * dx + (p.z - s.a.z) * dz) / len2 : 0;
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    return std::hypot(p.x - (s.a.x + t * dx), p.z - (s.a.z + t * dz));
}

// A hostage nearer than the enemy and within a body's width of the line to it.
bool InTheLine(Point stop, Point enemy, Point hostage) {
    const float toEnemy = std::hypot(enemy.x - stop.x, enemy.z - stop.z);
    const float toHostage = std::hypot(hostage.x - stop.x, hostage.z - stop.z);
    return toHostage < toEnemy && Distance(hostage, {stop, enemy}) < kBodyWidth;
}

bool Blocked(const std::vector<Segment>& walls, const Segment& line) {
    for (const Segment& w : walls)
        if (Crosses(line, w)) return true;
    return false;
}

std::string Text(Point p) {
    auto n = [](float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
        std::string s = buf;
        if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
        return s == "-0" ? std::string("0") : s;
    };
    return "[" + n(p.x) + ", " + n(p.z) + "]";
}

void CheckPlace(const Character& c, const std::map<Cell, int>& owner, const std::vector<Segment>& walls,
                const std::string& file, std::vector<std::string>& errors) {
    const Cell cell{static_cast<int>(std::lround(c.at.x / kCell)), static_cast<int>(std::lround(c.at.z / kCell))};
    if (!owner.count(cell)) {
        errors.push_back(file + ": " + c.where + ": " + c.name + " stands at " + Text(c.at) + ", outside every room");
        return;
    }
    for (const Segment& w : walls)
        if (Distance(c.at, w) < kWallClearance) {
            errors.push_back(file + ": " + c.where + ": " + c.name + " stands inside a wall at " + Text(c.at) +
                             " (keep characters 1.2 from a wall's middle line)");
            return;
        }
}

// A shut door's opening, closed until the path has passed through it.
std::vector<Segment> ShutOpenings(const Plan& plan) {
    std::vector<Segment> out;
    for (const auto& edge : plan.shutDoors) {
        const Cell a = *edge.begin(), b = *edge.rbegin();
        const Point mid{kCell * (a.first + b.first) / 2.0f, kCell * (a.second + b.second) / 2.0f};
        const Point along = a.first != b.first ? Point{0, 1} : Point{1, 0};
        out.push_back({{mid.x - along.x * kHalfDoor, mid.z - along.z * kHalfDoor},
                       {mid.x + along.x * kHalfDoor, mid.z + along.z * kHalfDoor}});
    }
    return out;
}

// An enemy's own nodes stand in the rooms, clear of walls, and its way through them and on to
// its stop crosses no wall.
void CheckWalk(const Character& e, Point stop, const std::map<Cell, int>& owner, const std::vector<Segment>& walls,
               const std::string& file, std::vector<std::string>& errors) {
    Point from = e.at;
    for (size_t k = 0; k < e.walk.size(); ++k) {
        Character node = e;
        node.name = e.name + "'s node " + std::to_string(k + 1);
        node.at = e.walk[k];
        node.where = e.where + "/walk/" + std::to_string(k);
        const size_t before = errors.size();
        CheckPlace(node, owner, walls, file, errors);
        if (errors.size() == before && Blocked(walls, {from, node.at}))
            errors.push_back(file + ": " + node.where + ": " + e.name + " walks from " + Text(from) + " to " +
                             Text(node.at) + " through a wall");
        from = node.at;
    }
    if (!e.walk.empty() && Blocked(walls, {from, stop}))
        errors.push_back(file + ": " + e.where + "/walk: from its last node " + Text(from) + " " + e.name +
                         " cannot walk straight at its stop " + Text(stop) + ": a wall stands between them");
}

const Character* Find(const std::vector<Character>& list, const std::string& name) {
    for (const Character& c : list)
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace

void CheckPlan(const Plan& plan, const std::string& file, std::vector<std::string>& errors) {
    const std::map<Cell, int> owner = CellOwners(plan);
    const std::vector<Segment> walls = SolidWalls(plan);
    for (const auto* list : {&plan.enemies, &plan.hostages})
        for (const Character& c : *list) CheckPlace(c, owner, walls, file, errors);
    // A shut door hides what is behind it from every stop before the path goes through it.
    std::vector<Segment> shut = ShutOpenings(plan);
    std::vector<Segment> sightWalls = walls;
    sightWalls.insert(sightWalls.end(), shut.begin(), shut.end());
    Point previous = plan.start;
    for (const Node& n : plan.nodes) {
        for (size_t k = shut.size(); k-- > 0;)
            if (Crosses({previous, n.at}, shut[k])) {
                shut.erase(shut.begin() + static_cast<long>(k));
                sightWalls = walls;
                sightWalls.insert(sightWalls.end(), shut.begin(), shut.end());
            }
        previous = n.at;
        for (const std::string& name : n.enemies)
            if (const Character* e = Find(plan.enemies, name)) CheckWalk(*e, n.at, owner, walls, file, errors);
        if (n.kind == "Save" && n.hostages.empty())
            errors.push_back(file + ": " + n.where + ": the rescue stop " + n.name + " has no hostage to save");
        if (n.kind != "Shoot") continue;
        if (n.enemies.empty()) errors.push_back(file + ": " + n.where + ": the stop " + n.name + " has no enemies");
        for (const std::string& name : n.enemies) {
            const Character* e = Find(plan.enemies, name);
            if (!e) continue;
            if (Blocked(walls, {n.at, e->at}))
                errors.push_back(file + ": " + e->where + ": the stop " + n.name + " cannot see " + name +
                                 ": a wall stands between them");
            else if (Blocked(sightWalls, {n.at, e->at}))
                errors.push_back(file + ": " + e->where + ": the stop " + n.name + " cannot see " + name +
                                 ": a shut door the path has not passed yet stands between them");
            for (const std::string& hostage : n.hostages)
                if (const Character* h = Find(plan.hostages, hostage); h && InTheLine(n.at, e->at, h->at))
                    errors.push_back(file + ": " + h->where + ": " + hostage + " stands in the line from " + n.name +
                                     " to " + name + ": every shot at " + name + " would go through " + hostage);
        }
    }
    Point from = plan.start;
    std::string fromName = "the start";
    for (const Node& n : plan.nodes) {
        if (Blocked(walls, {from, n.at}))
            errors.push_back(file + ": " + n.where + ": the path from " + fromName + " " + Text(from) + " to " +
                             n.name + " " + Text(n.at) + " goes through a wall (add a doorway or a corner)");
        from = n.at;
        fromName = n.name;
    }
    const Cell startCell{static_cast<int>(std::lround(plan.start.x / kCell)),
                         static_cast<int>(std::lround(plan.start.z / kCell))};
    if (!owner.count(startCell))
        errors.push_back(file + ": /start: the start " + Text(plan.start) + " is outside every room");
}

}  // namespace levelplan
