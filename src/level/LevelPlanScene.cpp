#include <cmath>
#include <glm/trigonometric.hpp>

#include "level/LevelPlan.h"
#include "level/LevelPlanData.h"

using platform::Json;

namespace levelplan {

namespace {

constexpr float kCellSize = LevelPlan::kCell;
// Lane markings are laid on straight runs at least this long.
constexpr float kShortestLane = 12;
constexpr float kLightHeight = 14;

double Rounded(double v, int digits) {
    const double scale = std::pow(10.0, digits);
    return std::round(v * scale) / scale;
}

Json Position(float x, float y, float z) { return Json::array({Rounded(x, 3), Rounded(y, 3), Rounded(z, 3)}); }

Json Placed(const std::string& prefab, float x, float z, float yaw = 0, float y = 0, const std::string& name = {}) {
    Json o = {{"prefab", prefab}, {"transform", {{"position", Position(x, y, z)}}}};
    if (yaw != 0) o["transform"]["rotation"] = Json::array({0, Rounded(yaw, 2), 0});
    if (!name.empty()) o["name"] = name;
    return o;
}

void MirrorX(Json& o) {
    if (o.contains("transform")) {
        Json& t = o["transform"];
        if (t.contains("position")) t["position"][0] = -t["position"][0].get<double>();
        if (t.contains("rotation")) t["rotation"][1] = -t["rotation"][1].get<double>();
    }
    if (o.contains("children"))
        for (Json& child : o["children"]) MirrorX(child);
}

// Floors under every cell; a wall on every cell edge that leads out of a room, or a doorway where
// the plan has one.
void Geometry(const Plan& plan, Json& out) {
    const std::map<Cell, int> owner = CellOwners(plan);
    for (const auto& [cell, room] : owner)
        out.push_back(Placed("level-floor", kCellSize * cell.first, kCellSize * cell.second));
    ForEachRoomEdge(plan, [&](Cell cell, Cell step, bool isDoor) {
        const float x = kCellSize * (cell.first + step.first / 2.0f),
                    z = kCellSize * (cell.second + step.second / 2.0f);
        const Cell next{cell.first + step.first, cell.second + step.second};
        const char* prefab = !isDoor                              ? "level-wall"
                             : plan.shutDoors.count({cell, next}) ? "level-door"
                                                                  : "level-doorway";
        out.push_back(Placed(prefab, x, z, step.first ? 90.0f : 0.0f));
    });
}

// Distance from `p` along the unit `dir` to the nearest wall or doorway line within `reach`, or
// more than `reach` when none is that near.
float WallAlong(const Plan& plan, Point p, Point dir, float reach) {
    float nearest = reach + 1;
    ForEachRoomEdge(plan, [&](Cell cell, Cell step, bool) {
        const Point mid{kCellSize * (cell.first + step.first / 2.0f), kCellSize * (cell.second + step.second / 2.0f)};
        // A wall between cells side by side in x runs along z at the edge's x, and the other way round.
        const float across = step.first ? dir.x : dir.z;
        if (std::abs(across) < 1e-4f) return;
        const float t = step.first ? (mid.x - p.x) / dir.x : (mid.z - p.z) / dir.z;
        const float along = step.first ? p.z + t * dir.z - mid.z : p.x + t * dir.x - mid.x;
        if (t > 0 && t < nearest && std::abs(along) <= kCellSize / 2) nearest = t;
    });
    return nearest;
}

// A wall dressing is dressed on its front only: one that stands against a wall turns its back to
// it, whichever way along its yaw the plan wrote it. Its collider is the same either way round.
float DressingYaw(const Plan& plan, const Prop& p) {
    constexpr float kReach = 4;
    const float a = glm::radians(p.yaw);
    const Point front{std::sin(a), std::cos(a)};
    const float ahead = WallAlong(plan, p.at, front, kReach);
    const float behind = WallAlong(plan, p.at, {-front.x, -front.z}, kReach);
    if (ahead >= behind) return p.yaw;
    return p.yaw > 0 ? p.yaw - 180 : p.yaw + 180;
}

float PropYaw(const Plan& plan, const Prop& p) { return p.prefab == "level-shelf" ? DressingYaw(plan, p) : p.yaw; }

// Safety lanes under every straight run of the path.
void Lanes(const Plan& plan, Json& out) {
    std::vector<Point> points = {plan.start};
    for (const Node& n : plan.nodes) points.push_back(n.at);
    for (size_t k = 1; k < points.size(); ++k) {
        const Point a = points[k - 1], b = points[k];
        const float length = std::hypot(b.x - a.x, b.z - a.z);
        if (length < kShortestLane) continue;
        const float yaw = YawToward(a, b);
        const int count = static_cast<int>(std::floor(length / kCellSize));
        for (int i = 0; i < count; ++i) {
            const float t = (i + 0.5f) * kCellSize / length;
            out.push_back(Placed("level-lane", a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t, yaw));
        }
    }
}

std::string WalkNodeName(const Character& c, size_t k) { return c.name + "Walk" + std::to_string(k + 1); }

// An enemy's own nodes stand under the level, so that they are mirrored with it; only their
// places and their links count.
void EnemyWalks(const Plan& plan, Json& out) {
    for (const Character& c : plan.enemies)
        for (size_t k = 0; k < c.walk.size(); ++k) {
            Json node = {{"type", "NavigationNode"}, {"NodeType", "Walk"}};
            if (k + 1 < c.walk.size()) node["Next"] = "/Level/" + WalkNodeName(c, k + 1);
            out.push_back({{"name", WalkNodeName(c, k)},
                           {"transform", {{"position", Position(c.walk[k].x, 0, c.walk[k].z)}}},
                           {"components", {node}}});
        }
}

Json LevelRoot(const Plan& plan) {
    Json children = Json::array();
    Geometry(plan, children);
    Lanes(plan, children);
    for (const Prop& p : plan.props)
        children.push_back(Placed(p.prefab, p.at.x, p.at.z, PropYaw(plan, p), p.y, p.name));
    for (const Point& l : plan.lights) children.push_back(Placed("level-light", l.x, l.z, 0, kLightHeight));
    const Node& exit = plan.nodes.back();
    const Node& last = plan.nodes[plan.nodes.size() - 2];
    children.push_back(Placed("level-finish", exit.at.x, exit.at.z, YawToward(last.at, exit.at), 0, "Finish"));
    for (size_t k = 0; k < plan.ornaments.size(); ++k) {
        const Prop& p = plan.ornaments[k];
        Json o = Placed(p.prefab, p.at.x, p.at.z, 0, 0, "ThemeProp" + std::to_string(k));
        // The ornament template gives the height; only the place and the turn are the plan's.
        o["transform"] = {{"position", Json::array({Rounded(p.at.x, 3), 1.32, Rounded(p.at.z, 3)})},
                          {"rotation", Json::array({0, Rounded(p.yaw, 2), 0})}};
        children.push_back(o);
    }
    EnemyWalks(plan, children);
    for (const Json& o : plan.objects) children.push_back(o);
    return {{"name", "Level"}, {"tag", "Mirror"}, {"children", children}};
}

// `origin` is where the node's parent stands: the root's children are placed relative to it, so that every node
// stands where the plan puts it.
Json PathNode(const Node& n, const std::string& next, bool child, const Point& origin) {
    Json c = {{"type", "NavigationNode"}, {"NodeType", n.kind}};
    if (!next.empty()) c["Next"] = (child ? "../" : "") + next;
    if (n.kind == "Shoot" || n.kind == "Save") {
        if (n.kind == "Shoot") c["focusOnEnemies"] = true;
        Json enemies = Json::array();
        for (const std::string& e : n.enemies) enemies.push_back("/Enemies/" + e);
        c["Enemies"] = enemies;
        if (!n.hostages.empty()) {
            Json hostages = Json::array();
            for (const std::string& h : n.hostages) hostages.push_back("/Hostages/" + h);
            c["Hostages"] = hostages;
        }
    }
    for (auto it = n.fields.begin(); it != n.fields.end(); ++it) c[it.key()] = it.value();
    return {{"name", n.name},
            {"transform", {{"position", Position(n.at.x - origin.x, 0, n.at.z - origin.z)}}},
            {"components", {c}}};
}

// The first node is the path's root object; the others are its children, each naming the next.
Json PathRoot(const Plan& plan) {
    const auto& nodes = plan.nodes;
    Json root = PathNode(nodes[0], nodes.size() > 1 ? nodes[1].name : "", false, Point{});
    root["name"] = "Path";
    root["tag"] = "Path";
    Json children = Json::array();
    for (size_t k = 1; k < nodes.size(); ++k)
        children.push_back(PathNode(nodes[k], k + 1 < nodes.size() ? nodes[k + 1].name : "", true, nodes[0].at));
    root["children"] = children;
    return root;
}

Json CharacterObject(const Character& c, const Point& stop, bool enemy) {
    Json o = {{"name", c.name},
              {"prefab", c.prefab},
              {"transform",
               {{"position", Position(c.at.x, 0, c.at.z)},
                {"rotation", Json::array({0, Rounded(YawToward(c.at, stop), 1), 0})}}}};
    if (enemy) {
        Json controller = {{"type", "EnemyController"}, {"moveSpeed", c.speed}};
        if (!c.walk.empty()) controller["currentPath"] = "/Level/" + WalkNodeName(c, 0);
        for (auto it = c.fields.begin(); it != c.fields.end(); ++it) controller[it.key()] = it.value();
        o["components"] = Json::array({controller});
    }
    return o;
}

Point StopOf(const Plan& plan, const std::string& character) {
    for (const Node& n : plan.nodes)
        for (const auto* list : {&n.enemies, &n.hostages})
            for (const std::string& name : *list)
                if (name == character) return n.at;
    return {};
}

}  // namespace

float YawToward(Point from, Point to) {
    return static_cast<float>(std::atan2(to.x - from.x, to.z - from.z) * 180.0 / M_PI);
}

std::map<Cell, int> CellOwners(const Plan& plan) {
    std::map<Cell, int> owner;
    for (size_t r = 0; r < plan.rooms.size(); ++r) {
        const auto& room = plan.rooms[r];
        for (int i = room[0]; i <= room[1]; ++i)
            for (int j = room[2]; j <= room[3]; ++j) owner.emplace(Cell{i, j}, static_cast<int>(r));
    }
    return owner;
}

void ForEachRoomEdge(const Plan& plan, const std::function<void(Cell cell, Cell step, bool isDoor)>& fn) {
    const std::map<Cell, int> owner = CellOwners(plan);
    std::set<std::set<Cell>> done;
    static const Cell kSteps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& [cell, room] : owner)
        for (const Cell& step : kSteps) {
            const Cell next{cell.first + step.first, cell.second + step.second};
            const std::set<Cell> edge{cell, next};
            auto it = owner.find(next);
            if (done.count(edge) || (it != owner.end() && it->second == room)) continue;
            done.insert(edge);
            fn(cell, step, plan.doors.count(edge) > 0);
        }
}

Json SceneOf(const Plan& plan) {
    Json objects = Json::array();
    Json theme = {{"prefab", "level-theme"}};
    if (plan.theme) theme["components"] = Json::array({{{"type", "LevelTheme"}, {"theme", *plan.theme}}});
    objects.push_back(theme);
    objects.push_back(LevelRoot(plan));
    objects.push_back(Placed("player", plan.start.x, plan.start.z, YawToward(plan.start, plan.nodes[0].at)));
    Json enemies = Json::array();
    for (const Character& c : plan.enemies) enemies.push_back(CharacterObject(c, StopOf(plan, c.name), true));
    objects.push_back({{"name", "Enemies"}, {"tag", "Mirror"}, {"children", enemies}});
    if (!plan.hostages.empty()) {
        Json hostages = Json::array();
        for (const Character& c : plan.hostages) hostages.push_back(CharacterObject(c, StopOf(plan, c.name), false));
        objects.push_back({{"name", "Hostages"}, {"tag", "Mirror"}, {"children", hostages}});
    }
    objects.push_back(PathRoot(plan));
    if (plan.mirror)
        for (Json& o : objects) MirrorX(o);
    return {{"name", plan.name}, {"objects", objects}};
}

}  // namespace levelplan
