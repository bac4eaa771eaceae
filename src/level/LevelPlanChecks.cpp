/*
 * Tests the geometry of a plan as seen from above. Walls, shut doors and the sides of props become
 * line segments, and lines of sight, walks and shots are tested for crossing them. CheckPlan adds
 * the errors that keep a plan from loading, while ReviewPlan adds findings about play. Both build
 * the same walls, look characters up by the names their nodes hold and leave the plan unchanged.
 */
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
// Measured to either side of the line from a stop to an enemy.
constexpr float kBodyWidth = 1.0f;

struct Segment {
    Point a, b;
};

// The solid stretches of every wall and doorway the scene writer puts up.
std::vector<Segment> SolidWalls(const Plan& plan) {
    std::vector<Segment> walls;
    ForEachRoomEdge(plan, [&](Cell cell, Cell step, bool isDoor) {
        // For cell (0, 0) and step (1, 0) the middle is [8, 0] and the wall runs from [8, -8] to
        // [8, 8]. As a doorway it leaves a gap from z -2.4 to 2.4. The division must be in floats,
        // or the half step would be lost.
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

// The sign tells on which side of the line from o through a the point b lies; 0 means on it.
float Cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); }

// Each segment must have its ends strictly on opposite sides of the other. Touching an end, or
// running along the same line, does not count as crossing.
bool Crosses(const Segment& s, const Segment& t) {
    const float d1 = Cross(t.a, t.b, s.a), d2 = Cross(t.a, t.b, s.b);
    const float d3 = Cross(s.a, s.b, t.a), d4 = Cross(s.a, s.b, t.b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

float Distance(Point p, const Segment& s) {
    const float dx = s.b.x - s.a.x, dz = s.b.z - s.a.z;
    const float len2 = dx * dx + dz * dz;
    // t is how far along the segment the nearest point lies, clamped to its ends. For p [3, 5] and
    // the segment [0, 0] to [0, 1], t is 5, clamped to 1, and the distance is 5. A segment without
    // length would divide by zero, so it uses its first end.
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

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    std::string s = buf;
    // Whole numbers lose their decimal, so 12 prints as "12". A value such as -0.04 first becomes
    // "-0.0", then "-0", and is returned as "0".
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s == "-0" ? std::string("0") : s;
}

std::string Text(Point p) { return "[" + Num(p.x) + ", " + Num(p.z) + "]"; }

void CheckPlace(const Character& c, const std::map<Cell, int>& owner, const std::vector<Segment>& walls,
                const std::string& file, std::vector<std::string>& errors) {
    // Cells are centred on multiples of 16, so rounding finds the one a point is in: x 7 belongs
    // to cell 0 and x 9 to cell 1.
    const Cell cell{static_cast<int>(std::lround(c.at.x / kCell)), static_cast<int>(std::lround(c.at.z / kCell))};
    if (!owner.count(cell)) {
        errors.push_back(file + ": " + c.where + ": " + c.name + " stands at " + Text(c.at) + ", outside every room");
        return;
    }
    for (const Segment& w : walls)
        if (Distance(c.at, w) < kWallClearance) {
            errors.push_back(file + ": " + c.where + ": " + c.name + " stands inside a wall at " + Text(c.at) +
                             " (keep characters 1.2 from a wall's middle line)");
            // One wall is enough: a character in a corner is reported once, not for both walls.
            return;
        }
}

// A shut door's opening, closed until the path has passed through it.
std::vector<Segment> ShutOpenings(const Plan& plan) {
    std::vector<Segment> out;
    for (const auto& edge : plan.shutDoors) {
        // The two cells of the edge. Their order does not matter, since the middle and the
        // direction come out the same either way.
        const Cell a = *edge.begin(), b = *edge.rbegin();
        const Point mid{kCell * (a.first + b.first) / 2.0f, kCell * (a.second + b.second) / 2.0f};
        const Point along = a.first != b.first ? Point{0, 1} : Point{1, 0};
        // Fills exactly the gap that SolidWalls leaves for a doorway.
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
        // A copy of the enemy with another name, place and path, so that CheckPlace can test a
        // node as if a character stood there.
        Character node = e;
        node.name = e.name + "'s node " + std::to_string(k + 1);
        node.at = e.walk[k];
        node.where = e.where + "/walk/" + std::to_string(k);
        const size_t before = errors.size();
        CheckPlace(node, owner, walls, file, errors);
        // The way to a node is tested just when the node itself is fine, so one misplaced node
        // does not give two errors.
        if (errors.size() == before && Blocked(walls, {from, node.at}))
            errors.push_back(file + ": " + node.where + ": " + e.name + " walks from " + Text(from) + " to " +
                             Text(node.at) + " through a wall");
        from = node.at;
    }
    // An enemy without nodes of its own is skipped here. `walls` holds no shut doors, so a walk
    // may lead through one.
    if (!e.walk.empty() && Blocked(walls, {from, stop}))
        errors.push_back(file + ": " + e.where + "/walk: from its last node " + Text(from) + " " + e.name +
                         " cannot walk straight at its stop " + Text(stop) + ": a wall stands between them");
}

// The pointer leads into the plan's own list and holds as long as that list does not change; null
// means no such name.
const Character* Find(const std::vector<Character>& list, const std::string& name) {
    for (const Character& c : list)
        if (c.name == name) return &c;
    return nullptr;
}

// How far behind an enemy the nail through it must find something to stop in, and how close
// to the line that thing must be.
constexpr float kPinReach = 16;

// What stops a nail at head height or below, as seen from above: the props that play a solid
// role, by template, with their half sizes (x, z) before their yaw.
const std::map<std::string, Point>& Stoppers() {
    // Templates that are not listed, such as "level-pallet" and "level-chair", do not count as
    // something to pin to.
    static const std::map<std::string, Point> sizes = {
        {"level-crate", {1.2f, 1.2f}},  {"level-loose-crate", {1.2f, 1.2f}}, {"level-pillar", {0.8f, 0.8f}},
        {"level-shelf", {3.6f, 1.1f}},  {"level-forklift", {1.4f, 2.9f}},    {"movable-sign", {2.5f, 0.2f}},
        {"movable-lift", {2.4f, 1.8f}},
    };
    return sizes;
}

// The four sides of a prop's footprint.
std::vector<Segment> Footprint(const Prop& p, Point half) {
    const float a = p.yaw * static_cast<float>(M_PI) / 180.0f;
    // The prop's own x and z axes after its yaw. At yaw 90 a shelf of half size 3.6 by 1.1 reaches
    // 1.1 along x and 3.6 along z.
    const Point ux{std::cos(a), -std::sin(a)}, uz{std::sin(a), std::cos(a)};
    auto corner = [&](float sx, float sz) {
        return Point{p.at.x + ux.x * half.x * sx + uz.x * half.z * sz,
                     p.at.z + ux.z * half.x * sx + uz.z * half.z * sz};
    };
    // The corners go round in order, so each pair of neighbours is a side.
    const Point c[4] = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
    return {{c[0], c[1]}, {c[1], c[2]}, {c[2], c[3]}, {c[3], c[0]}};
}

bool SomethingBehind(const Plan& plan, const std::vector<Segment>& walls, Point stop, Point enemy) {
    const float dx = enemy.x - stop.x, dz = enemy.z - stop.z;
    const float length = std::hypot(dx, dz);
    // An enemy standing on its stop gives no direction to look in and counts as having something
    // behind it; this also avoids a division by zero.
    if (length <= 0) return true;
    // Carries the shot on past the enemy: from a stop at [0, 0] and an enemy at [0, 10], it covers
    // [0, 10] to [0, 26].
    const Segment beyond{enemy, {enemy.x + dx / length * kPinReach, enemy.z + dz / length * kPinReach}};
    if (Blocked(walls, beyond)) return true;
    for (const Prop& p : plan.props) {
        auto it = Stoppers().find(p.prefab);
        if (it == Stoppers().end()) continue;
        for (const Segment& side : Footprint(p, it->second))
            if (Crosses(beyond, side)) return true;
    }
    return false;
}

}  // namespace

void ReviewPlan(const Plan& plan, const std::string& file, float blastRadius, std::vector<std::string>& findings) {
    int stops = 0;
    for (const Node& n : plan.nodes) stops += n.kind == "Shoot" || n.kind == "Save";
    if (stops < 2 || stops > 5)
        findings.push_back(file + ": /path: the path has " + std::to_string(stops) + (stops == 1 ? " stop" : " stops") +
                           "; a level has 2 to 5");
    const std::vector<Segment> walls = SolidWalls(plan);
    for (const Prop& p : plan.props) {
        if (p.prefab != "barrel") continue;
        bool used = false;
        for (const Node& n : plan.nodes) {
            if (n.kind != "Shoot" || Blocked(walls, {n.at, p.at})) continue;
            // Starts again for each stop, so two enemies count when they belong to the same one;
            // one each at two stops does not make a barrel useful. The radius is cut by 1 as a
            // margin: with a radius of 6, an enemy must be nearer than 5.
            int reached = 0;
            for (const std::string& name : n.enemies)
                if (const Character* e = Find(plan.enemies, name);
                    e && std::hypot(e->at.x - p.at.x, e->at.z - p.at.z) < blastRadius - 1)
                    ++reached;
            used = used || reached >= 2;
        }
        if (!used)
            findings.push_back(file + ": " + p.where + ": the barrel at " + Text(p.at) + " is within " +
                               Num(blastRadius - 1) +
                               " of no two enemies of a stop that sees it: no nail would use it");
    }
    // Most of a group must have something close behind it; one stray at the side may not.
    for (const Node& n : plan.nodes) {
        if (n.kind != "Shoot" || n.enemies.empty()) continue;
        std::vector<std::string> bare;
        for (const std::string& name : n.enemies)
            if (const Character* e = Find(plan.enemies, name); e && !SomethingBehind(plan, walls, n.at, e->at))
                bare.push_back(name);
        // Reported when more than half are bare: 2 of 4 pass, 3 of 4 do not.
        if (bare.size() * 2 <= n.enemies.size()) continue;
        std::string names;
        for (const std::string& name : bare) names += (names.empty() ? "" : ", ") + name;
        findings.push_back(file + ": " + n.where + ": nothing stands within " + Num(kPinReach) + " behind " + names +
                           " of " + n.name + " for a nail to pin them to: add a wall, a pillar or a crate");
    }
}

void CheckPlan(const Plan& plan, const std::string& file, std::vector<std::string>& errors) {
    // Used here just to tell which cells are floor; the mapped numbers are not read.
    const std::map<Cell, int> owner = CellOwners(plan);
    const std::vector<Segment> walls = SolidWalls(plan);
    for (const auto* list : {&plan.enemies, &plan.hostages})
        for (const Character& c : *list) CheckPlace(c, owner, walls, file, errors);
    // A shut door hides what is behind it from every stop before the path goes through it.
    std::vector<Segment> shut = ShutOpenings(plan);
    // Sight is tested against walls and still shut doors, movement against walls alone, so the two
    // lists are kept apart.
    std::vector<Segment> sightWalls = walls;
    sightWalls.insert(sightWalls.end(), shut.begin(), shut.end());
    Point previous = plan.start;
    for (const Node& n : plan.nodes) {
        // Runs before the stop's own tests, so a door crossed on the way to this stop is already
        // open for it. Counting down keeps the indices still to be visited valid after an erase.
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
        // Sight and the line of fire matter at shooting stops; walks were tested above for any
        // node with enemies.
        if (n.kind != "Shoot") continue;
        if (n.enemies.empty()) errors.push_back(file + ": " + n.where + ": the stop " + n.name + " has no enemies");
        for (const std::string& name : n.enemies) {
            const Character* e = Find(plan.enemies, name);
            if (!e) continue;
            // The plain walls come first, so an enemy behind both a wall and a shut door is
            // reported for the wall, which opening the door would not cure.
            if (Blocked(walls, {n.at, e->at}))
                errors.push_back(file + ": " + e->where + ": the stop " + n.name + " cannot see " + name +
                                 ": a wall stands between them");
            else if (Blocked(sightWalls, {n.at, e->at}))
                errors.push_back(file + ": " + e->where + ": the stop " + n.name + " cannot see " + name +
                                 ": a shut door the path has not passed yet stands between them");
            // Just the hostages of the same stop are compared.
            for (const std::string& hostage : n.hostages)
                if (const Character* h = Find(plan.hostages, hostage); h && InTheLine(n.at, e->at, h->at))
                    errors.push_back(file + ": " + h->where + ": " + hostage + " stands in the line from " + n.name +
                                     " to " + name + ": every shot at " + name + " would go through " + hostage);
        }
    }
    // A pass of its own over the legs of the path, exit included. Shut doors do not block it,
    // because they open as the path goes through.
    Point from = plan.start;
    std::string fromName = "the start";
    for (const Node& n : plan.nodes) {
        if (Blocked(walls, {from, n.at}))
            errors.push_back(file + ": " + n.where + ": the path from " + fromName + " " + Text(from) + " to " +
                             n.name + " " + Text(n.at) + " goes through a wall (add a doorway or a corner)");
        from = n.at;
        fromName = n.name;
    }
    // The start is tested for lying on a floor cell, not for its distance from the walls.
    const Cell startCell{static_cast<int>(std::lround(plan.start.x / kCell)),
                         static_cast<int>(std::lround(plan.start.z / kCell))};
    if (!owner.count(startCell))
        errors.push_back(file + ": /start: the start " + Text(plan.start) + " is outside every room");
}

}  // namespace levelplan
