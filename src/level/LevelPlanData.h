#pragma once
// The plan once read: what the scene writer and the checks share.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Json.h"

namespace levelplan {

using Cell = std::pair<int, int>;

struct Point {
    float x = 0, z = 0;
};

/// One character of a stop, placed by bearing and distance from it.
struct Character {
    std::string name;    ///< E1, E2, ... / H1, H2, ...
    std::string prefab;  ///< its template
    Point at;
    float speed = 0;          ///< walking speed (enemies)
    std::vector<Point> walk;  ///< the enemy's own nodes, walked in order before it makes for the player
    std::string where;        ///< its JSON path in the plan, for errors
    platform::Json fields;    ///< extra EnemyController fields
};

struct Node {
    std::string name;
    std::string kind;  ///< "Walk", "Shoot", "Save" or "Exit"
    Point at;
    std::vector<std::string> enemies, hostages;
    platform::Json fields;  ///< extra NavigationNode fields, written as given
    std::string where;
};

struct Prop {
    std::string prefab;
    std::string name;  ///< empty: the template's own
    Point at;
    float y = 0;
    float yaw = 0;
    std::string where;
};

struct Plan {
    std::string name;
    std::vector<std::vector<int>> rooms;  ///< i0, i1, j0, j1, inclusive
    std::set<std::set<Cell>> doors;
    /// Doorways closed by a roller door that rolls up as the player comes near (also in `doors`).
    std::set<std::set<Cell>> shutDoors;
    Point start{0, -4};
    std::vector<Node> nodes;
    std::vector<Character> enemies, hostages;
    std::vector<Prop> props;
    std::vector<Point> lights;
    std::vector<Prop> ornaments;
    platform::Json objects = platform::Json::array();  ///< written under Level as they are
    std::optional<int> theme;
    bool mirror = false;
};

/// Which room owns each cell: the first room that lists it.
std::map<Cell, int> CellOwners(const Plan& plan);

/// Calls `fn(cell, step, isDoor)` once for every cell edge that leads out of a room: from `cell`
/// of the room toward its neighbour `cell + step` (another room's or none). The walls of the scene
/// and the walls the checks see both come from here.
void ForEachRoomEdge(const Plan& plan, const std::function<void(Cell cell, Cell step, bool isDoor)>& fn);

/// The scene document of a plan that has been read and checked.
platform::Json SceneOf(const Plan& plan);

/// Adds an error for every rule the plan breaks that reading it cannot see: an enemy its stop
/// cannot see, a character standing in a wall or outside every room, a path through a wall.
void CheckPlan(const Plan& plan, const std::string& file, std::vector<std::string>& errors);

/// Adds a finding for every campaign rule the plan breaks (see LevelPlan::Review).
void ReviewPlan(const Plan& plan, const std::string& file, float blastRadius, std::vector<std::string>& findings);

/// Degrees from (fx, fz) toward (tx, tz): 0 looks along +z, 90 along +x.
float YawToward(Point from, Point to);

}  // namespace levelplan
