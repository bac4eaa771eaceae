/*
 * Turns a JSON level plan into a scene document, or into a list of findings about it. Both ways go
 * through ReadPlan, which merges base plans and then fills one Plan from the settings, rooms,
 * doors, path and props. Mistakes are appended to the caller's vector and reading goes on past
 * most of them, so one attempt can report many. Success is judged by whether that vector grew. A
 * scene is written just for a plan that was read and checked without a new error.
 */
#include "level/LevelPlan.h"

#include <algorithm>
#include <cmath>

#include "level/LevelPlanData.h"
#include "platform/content/Content.h"

using platform::Json;
namespace fs = std::filesystem;

namespace {

using namespace levelplan;

// A theme's position in this list is the number stored in the plan, so reordering the list changes
// what a stored number means. The loop in ReadSettings and its error text both count on these five
// names.
const char* const kThemes[] = {"warehouse", "rooftop", "casino", "docks", "mansion"};

// The templates a plan's props are dressed from, by the role the prop plays in the level.
const std::map<std::string, std::string>& Roles() {
    // Built on the first call and kept, so the reference handed out stays valid for callers such
    // as ReadProp.
    static const std::map<std::string, std::string> roles = {
        {"cover", "level-crate"},         {"low-cover", "level-pallet"},   {"pillar", "level-pillar"},
        {"wall-dressing", "level-shelf"}, {"set-piece", "level-forklift"}, {"ornament", "level-ornament"},
        {"loose", "level-loose-crate"},   {"chair", "level-chair"},
    };
    return roles;
}

// The names come out in the map's alphabetical order: "chair, cover, loose, low-cover, ...".
std::string RoleNames() {
    std::string names;
    for (const auto& [role, prefab] : Roles()) names += (names.empty() ? "" : ", ") + role;
    return names;
}

/// Reads one plan document, collecting every error with its path.
class Reader {
public:
    // Holds a reference to the caller's vector, which must outlive the reader; ReadPlan compares
    // that same vector's size before and after.
    Reader(const std::string& file, std::vector<std::string>& errors) : file_(file), errors_(errors) {}

    // An empty path stands for the root of the document and is printed as "/".
    void Error(const std::string& path, const std::string& message) {
        errors_.push_back(file_ + ": " + (path.empty() ? "/" : path) + ": " + message);
    }

    bool Number(const Json& j, const std::string& path, float& out) {
        if (!j.is_number()) {
            Error(path, "expected a number");
            return false;
        }
        out = j.get<float>();
        // The bound is exclusive: 99999 passes and 100000 is reported. By now `out` has been
        // overwritten even when the test fails, so callers must go by the result and not by the
        // value.
        if (std::isfinite(out) && std::fabs(out) < 1e5f) return true;
        Error(path, "expected a number of a sensible size");
        return false;
    }

    bool Whole(const Json& j, const std::string& path, int& out) {
        if (!j.is_number_integer()) {
            Error(path, "expected a whole number");
            return false;
        }
        out = j.get<int>();
        // Exclusive as well: 9999 passes, 10000 is reported.
        if (std::abs(out) < 10000) return true;
        Error(path, "expected a whole number of a sensible size");
        return false;
    }

    bool Text(const Json& j, const std::string& path, std::string& out) {
        if (!j.is_string()) {
            Error(path, "expected a text");
            return false;
        }
        out = j.get<std::string>();
        return true;
    }

    /// [x, z]
    bool At(const Json& j, const std::string& path, Point& out) {
        if (!j.is_array() || j.size() != 2) {
            Error(path, "expected a place [x, z]");
            return false;
        }
        // [3, 4] becomes x 3 and z 4. A bad x ends the reading, so z is not looked at and a place
        // gives one error at most.
        return Number(j[0], path + "/0", out.x) && Number(j[1], path + "/1", out.z);
    }

    // A missing key gives false without an error, which makes lists optional by default. ReadRooms
    // and ReadPath need theirs, so they test for the missing key themselves. After true, the
    // caller may index doc[key] as an array.
    bool List(const Json& doc, const char* key, const std::string& path) {
        if (!doc.contains(key)) return false;
        if (doc[key].is_array()) return true;
        Error(path + "/" + key, "expected a list");
        return false;
    }

    // Returns the name itself once the content system knows it. An empty result stands for
    // failure, and callers test for it with empty().
    std::string Template(const Json& j, const std::string& path) {
        std::string name;
        if (!Text(j, path, name)) return {};
        if (!platform::Content::Template(name)) {
            Error(path, "unknown template \"" + name + "\" (content/prefabs/" + name + ".json)");
            return {};
        }
        return name;
    }

private:
    std::string file_;
    std::vector<std::string>& errors_;
};

// Defaults that hold for the whole plan while its path is read. The speed applies to enemies
// unless their stop or they themselves write another; the turn is added to every stop's facing
// before its characters are placed.
struct Settings {
    float speed = 4;
    float turn = 0;
};

// A bad room is reported and left out while the rest are still read, so the plan may hold fewer
// rooms than the list. Nothing after this relies on the two having the same indices.
void ReadRooms(const Json& doc, Reader& r, Plan& plan) {
    if (!r.List(doc, "rooms", "")) {
        if (!doc.contains("rooms")) r.Error("/rooms", "a plan needs its rooms: [[i0, i1, j0, j1], ...]");
        return;
    }
    const Json& rooms = doc["rooms"];
    for (size_t k = 0; k < rooms.size(); ++k) {
        const std::string path = "/rooms/" + std::to_string(k);
        const Json& room = rooms[k];
        if (!room.is_array() || room.size() != 4) {
            r.Error(path, "expected a room [i0, i1, j0, j1] of floor cells, inclusive");
            continue;
        }
        std::vector<int> v(4);
        bool ok = true;
        // The call stands before `&& ok` so that all four numbers are read and each bad one is
        // reported; the other way round, the first failure would hide the rest.
        for (size_t n = 0; n < 4; ++n) ok = r.Whole(room[n], path + "/" + std::to_string(n), v[n]) && ok;
        if (!ok) continue;
        if (v[0] > v[1] || v[2] > v[3]) {
            r.Error(path, "the first cell of a room comes before its last: i0 <= i1 and j0 <= j1");
            continue;
        }
        // Both end cells belong to the room, hence the + 1: [0, 19, 0, 19] has 20 * 20 = 400 cells
        // and passes, [0, 20, 0, 19] has 420 and does not.
        if ((v[1] - v[0] + 1) * (v[3] - v[2] + 1) > 400) {
            r.Error(path, "a room of more than 400 cells");
            continue;
        }
        plan.rooms.push_back(v);
    }
}

// [[i, j], [i, j]] for an open doorway, or {"between": [[i, j], [i, j]], "shut": true} for one
// closed by a roller door that rolls up as the player comes near.
void ReadDoors(const Json& doc, Reader& r, Plan& plan) {
    if (!r.List(doc, "doors", "")) return;
    const Json& doors = doc["doors"];
    for (size_t k = 0; k < doors.size(); ++k) {
        std::string path = "/doors/" + std::to_string(k);
        // Points at the whole entry first and moves on to its "between" list for the object form,
        // with `path` following it. The checks below then serve both forms and name the right
        // place in their errors.
        const Json* d = &doors[k];
        bool shut = false;
        if (d->is_object()) {
            for (auto it = d->begin(); it != d->end(); ++it)
                if (it.key() != "between" && it.key() != "shut")
                    r.Error(path + "/" + it.key(), "unknown key of a doorway (between, shut)");
            if (d->contains("shut")) {
                // A "shut" of the wrong type is reported, and the doorway is read on as an open
                // one to find further mistakes.
                if ((*d)["shut"].is_boolean()) shut = (*d)["shut"].get<bool>();
                else r.Error(path + "/shut", "expected true or false");
            }
            if (!d->contains("between")) {
                r.Error(path, "a doorway needs the two cells it is \"between\"");
                continue;
            }
            d = &(*d)["between"];
            path += "/between";
        }
        // The whole shape is tested from the outside in, because the reads below index two levels
        // deep without looking again.
        if (!d->is_array() || d->size() != 2 || !(*d)[0].is_array() || (*d)[0].size() != 2 || !(*d)[1].is_array() ||
            (*d)[1].size() != 2) {
            r.Error(path, "expected a doorway between two neighbouring cells [[i, j], [i, j]]");
            continue;
        }
        Cell a, b;
        if (!r.Whole((*d)[0][0], path + "/0/0", a.first) || !r.Whole((*d)[0][1], path + "/0/1", a.second) ||
            !r.Whole((*d)[1][0], path + "/1/0", b.first) || !r.Whole((*d)[1][1], path + "/1/1", b.second))
            continue;
        // Neighbours differ by one step along one axis: [0, 0] and [1, 0] give 1. A diagonal pair
        // such as [0, 0] and [1, 1] gives 2, and a cell paired with itself gives 0.
        if (std::abs(a.first - b.first) + std::abs(a.second - b.second) != 1) {
            r.Error(path, "the two cells of a doorway must be neighbours");
            continue;
        }
        // A shut door goes into both sets: `doors` takes every accepted doorway, `shutDoors` just
        // the closed ones.
        plan.doors.insert({a, b});
        if (shut) plan.shutDoors.insert({a, b});
    }
}

// Angles are in degrees and start at +z, turning towards +x, which is why x takes the sine. From a
// stop at [10, 20] with facing 90, bearing 0 and distance 5, the place is [15, 20].
Point Place(Point stop, float facing, float bearing, float distance) {
    const float a = (facing + bearing) * static_cast<float>(M_PI) / 180.0f;
    return {stop.x + distance * std::sin(a), stop.z + distance * std::cos(a)};
}

// The nodes an enemy walks through, in order, before it makes straight for the player: each
// [bearing, distance] from the stop, as the characters are placed.
bool ReadWalk(const Json& j, const std::string& path, Reader& r, Point stop, float facing, Character& c) {
    if (!j.is_array() || j.empty()) {
        r.Error(path, "expected the enemy's own nodes [[bearing, distance], ...]");
        return false;
    }
    for (size_t k = 0; k < j.size(); ++k) {
        const std::string at = path + "/" + std::to_string(k);
        float bearing = 0, distance = 0;
        if (!j[k].is_array() || j[k].size() != 2) {
            r.Error(at, "expected a node [bearing, distance] from the stop");
            return false;
        }
        if (!r.Number(j[k][0], at + "/0", bearing) || !r.Number(j[k][1], at + "/1", distance)) return false;
        // Each node is measured from the stop, not from the node before it. If a later node fails,
        // those already added stay in `c`, which does no harm because the caller then drops the
        // whole character.
        c.walk.push_back(Place(stop, facing, bearing, distance));
    }
    return true;
}

// [bearing, distance] or [bearing, distance, template], or {"bearing", "distance", "template",
// "speed", "walk", "fields"}.
bool ReadCharacter(const Json& j, const std::string& path, Reader& r, Point stop, float facing, Character& c) {
    // `c` arrives with the caller's default template and speed, and these are replaced just where
    // the entry writes its own. After false the character is half filled and must not be stored.
    float bearing = 0, distance = 0;
    if (j.is_array()) {
        if (j.size() < 2 || j.size() > 3) {
            r.Error(path, "expected [bearing, distance] or [bearing, distance, template]");
            return false;
        }
        if (!r.Number(j[0], path + "/0", bearing) || !r.Number(j[1], path + "/1", distance)) return false;
        if (j.size() == 3) {
            c.prefab = r.Template(j[2], path + "/2");
            if (c.prefab.empty()) return false;
        }
    } else if (j.is_object()) {
        // Unknown keys are reported without ending the read, so a misspelt key and a bad value can
        // show up together.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "bearing" && it.key() != "distance" && it.key() != "template" && it.key() != "speed" &&
                it.key() != "walk" && it.key() != "fields")
                r.Error(path + "/" + it.key(),
                        "unknown key of a character (bearing, distance, template, speed, walk, fields)");
        if (!j.contains("bearing") || !j.contains("distance")) {
            r.Error(path, "a character needs its bearing and distance from the stop");
            return false;
        }
        if (!r.Number(j["bearing"], path + "/bearing", bearing) ||
            !r.Number(j["distance"], path + "/distance", distance))
            return false;
        if (j.contains("template")) {
            c.prefab = r.Template(j["template"], path + "/template");
            if (c.prefab.empty()) return false;
        }
        if (j.contains("speed") && !r.Number(j["speed"], path + "/speed", c.speed)) return false;
        if (j.contains("walk") && !ReadWalk(j["walk"], path + "/walk", r, stop, facing, c)) return false;
        if (j.contains("fields")) {
            if (!j["fields"].is_object()) {
                r.Error(path + "/fields", "expected an object of field: value");
                return false;
            }
            // Taken over as written; neither the field names nor their values are checked here.
            c.fields = j["fields"];
        }
    } else {
        r.Error(path, "expected [bearing, distance] or an object");
        return false;
    }
    // The place is worked out last, from whichever form gave the bearing and distance. The name is
    // still unset: the caller numbers characters after they have been accepted.
    c.at = Place(stop, facing, bearing, distance);
    c.where = path;
    return true;
}

void ReadStopCharacters(const Json& node, const std::string& path, Reader& r, const Settings& s, Plan& plan, Node& n,
                        float facing) {
    // The most specific speed wins: with 4 for the plan, 5 for the stop and 6 for one enemy, that
    // enemy gets 6 and the others of the stop 5. If the stop's own speed is bad, none of its
    // characters are read.
    float speed = s.speed;
    if (node.contains("speed") && !r.Number(node["speed"], path + "/speed", speed)) return;
    if (r.List(node, "enemies", path))
        for (size_t k = 0; k < node["enemies"].size(); ++k) {
            Character c;
            c.speed = speed;
            c.prefab = "enemy";
            // The plan's turn is added here, for places and walks alike: a facing of 90 and a turn
            // of 180 make bearing 0 point to 270 degrees.
            if (!ReadCharacter(node["enemies"][k], path + "/enemies/" + std::to_string(k), r, n.at, facing + s.turn, c))
                continue;
            // Numbers run through the whole plan and not per stop: after a first stop with two
            // enemies the next one starts at E3. The node keeps just the name, and the checks find
            // the character by it, so names must stay unique. A rejected entry uses up no number.
            c.name = "E" + std::to_string(plan.enemies.size() + 1);
            n.enemies.push_back(c.name);
            plan.enemies.push_back(c);
        }
    if (r.List(node, "hostages", path))
        for (size_t k = 0; k < node["hostages"].size(); ++k) {
            Character c;
            // Every other hostage wears the second outfit, so that two of them never look alike.
            c.prefab = plan.hostages.size() % 2 == 0 ? "hostage" : "hostage-b";
            if (!ReadCharacter(node["hostages"][k], path + "/hostages/" + std::to_string(k), r, n.at, facing + s.turn,
                               c))
                continue;
            // Hostages share ReadCharacter with enemies, so a walk is accepted there and turned
            // down here.
            if (!c.walk.empty()) {
                r.Error(path + "/hostages/" + std::to_string(k) + "/walk", "only an enemy walks its own nodes");
                continue;
            }
            c.name = "H" + std::to_string(plan.hostages.size() + 1);
            n.hostages.push_back(c.name);
            plan.hostages.push_back(c);
        }
}

// A node reaches the plan at the very end, so an early return leaves it out. Characters of a stop
// are stored before that, but by then the errors that could drop their node have been ruled out.
void ReadNode(const Json& node, const std::string& path, Reader& r, const Settings& s, Plan& plan) {
    if (!node.is_object()) {
        r.Error(path, "expected {\"walk\": NAME, \"at\": [x, z]}, {\"stop\": NAME, ...} or {\"exit\": [x, z]}");
        return;
    }
    Node n;
    n.where = path;
    n.fields = Json::object();
    static const std::set<std::string> known = {"walk",   "stop",  "save",    "exit",     "at",
                                                "facing", "speed", "enemies", "hostages", "fields"};
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!known.count(it.key())) r.Error(path + "/" + it.key(), "unknown key of a path node");
    // The four kinds are counted so that none and several are caught by one test: a node with both
    // "walk" and "stop" gives 2.
    const int kinds = int(node.contains("walk")) + int(node.contains("stop")) + int(node.contains("save")) +
                      int(node.contains("exit"));
    if (kinds != 1) {
        r.Error(path, "a path node is exactly one of walk, stop, save and exit");
        return;
    }
    // The exit holds its place directly under its own key and has a fixed name, so it needs no
    // "at".
    if (node.contains("exit")) {
        n.name = "Exit";
        n.kind = "Exit";
        if (!r.At(node["exit"], path + "/exit", n.at)) return;
    } else {
        // Exactly one kind is present and it is not the exit, so whatever is neither stop nor save
        // must be a walk.
        const char* key = node.contains("stop") ? "stop" : node.contains("save") ? "save" : "walk";
        const bool stop = std::string(key) != "walk";
        // These kinds are what later tests compare against: a "stop" is stored as "Shoot", and a
        // rescue as "Save". Both may have characters.
        n.kind = std::string(key) == "stop" ? "Shoot" : std::string(key) == "save" ? "Save" : "Walk";
        if (!r.Text(node[key], path + "/" + key, n.name)) return;
        if (!node.contains("at")) {
            r.Error(path, "a path node needs its place \"at\": [x, z]");
            return;
        }
        if (!r.At(node["at"], path + "/at", n.at)) return;
        if (stop) {
            float facing = 0;
            if (node.contains("facing") && !r.Number(node["facing"], path + "/facing", facing)) return;
            ReadStopCharacters(node, path, r, s, plan, n, facing);
        } else if (node.contains("enemies") || node.contains("hostages")) {
            r.Error(path, "only a stop has enemies and hostages");
        }
    }
    if (node.contains("fields")) {
        if (node["fields"].is_object()) n.fields = node["fields"];
        else r.Error(path + "/fields", "expected an object of NavigationNode field: value");
    }
    plan.nodes.push_back(std::move(n));
}

void ReadPath(const Json& doc, Reader& r, const Settings& s, Plan& plan) {
    if (!r.List(doc, "path", "")) {
        if (!doc.contains("path")) r.Error("/path", "a plan needs its path: walks, stops and the exit");
        return;
    }
    const Json& path = doc["path"];
    for (size_t k = 0; k < path.size(); ++k) ReadNode(path[k], "/path/" + std::to_string(k), r, s, plan);
    // Characters and path errors refer to nodes by name, so two nodes may not share one. Extra
    // exits all carry the name Exit and are left to the count below.
    std::set<std::string> names;
    for (const Node& n : plan.nodes)
        if (!names.insert(n.name).second && n.kind != "Exit")
            r.Error(n.where, "a second node named \"" + n.name + "\"");
    size_t exits = 0;
    for (const Node& n : plan.nodes) exits += n.kind == "Exit";
    // The order of these tests matters: without any exit the chain ends here, so back() is not
    // called on a path that has no nodes.
    if (exits == 0) r.Error("/path", "the path has no exit: its last node is {\"exit\": [x, z]}");
    else if (plan.nodes.back().kind != "Exit" || exits > 1)
        r.Error("/path", "the exit is the path's last node, and its only one");
    else if (plan.nodes.size() < 2) r.Error("/path", "the path needs a node before its exit");
    bool stops = false;
    for (const Node& n : plan.nodes) stops = stops || n.kind == "Shoot" || n.kind == "Save";
    if (!stops) r.Error("/path", "the path has no stop");
}

// {"cover": [x, z], "yaw": 0, "y": 0, "stack": 1} or {"template": NAME, "at": [x, z], ...}.
void ReadProp(const Json& j, const std::string& path, Reader& r, Plan& plan) {
    if (!j.is_object()) {
        r.Error(path, "expected {ROLE: [x, z]} or {\"template\": NAME, \"at\": [x, z]}");
        return;
    }
    Prop p;
    p.where = path;
    int stack = 1;
    std::string role;
    // Points into the document instead of copying; it stays null when neither a role nor "at" gave
    // a place.
    const Json* at = nullptr;
    // Keys can come in any order, so the loop just collects them. Whether they fit together is
    // decided afterwards.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const std::string kpath = path + "/" + key;
        if (key == "yaw") r.Number(*it, kpath, p.yaw);
        else if (key == "y") r.Number(*it, kpath, p.y);
        else if (key == "stack") {
            if (r.Whole(*it, kpath, stack) && (stack < 1 || stack > 6)) r.Error(kpath, "expected 1 to 6");
        } else if (key == "template") p.prefab = r.Template(*it, kpath);
        else if (key == "at") at = &*it;
        else if (key == "name") r.Text(*it, kpath, p.name);
        else if (Roles().count(key)) {
            if (!role.empty()) r.Error(kpath, "a prop plays one role");
            role = key;
            at = &*it;
        } else
            r.Error(kpath, "unknown role or key of a prop (roles: " + RoleNames() +
                               "; keys: yaw, y, stack, template, at, name)");
    }
    if (!role.empty()) {
        if (!p.prefab.empty()) r.Error(path + "/template", "a prop has a role or a template, not both");
        // The role's template takes the same check as a written one, so a role whose template is
        // unknown is reported under the role's key.
        p.prefab = r.Template(Json(Roles().at(role)), path + "/" + role);
    }
    // An empty name has two causes. Nothing was asked for, which is reported here, or the template
    // was unknown, which Template has already reported.
    if (p.prefab.empty()) {
        if (role.empty() && !j.contains("template"))
            r.Error(path, "a prop needs a role (" + RoleNames() + ") or a template");
        return;
    }
    if (!at) {
        r.Error(path, "a prop needs its place [x, z]");
        return;
    }
    if (!r.At(*at, role.empty() ? path + "/at" : path + "/" + role, p.at)) return;
    // Ornaments go into a list of their own, once each; a stack height has no effect on them.
    if (role == "ornament") {
        plan.ornaments.push_back(p);
        return;
    }
    // A stack leans a little, each crate turned against the one below.
    for (int level = 0; level < stack; ++level) {
        // Each level is a full copy, so all share the same `where` and name. For a stack of 3 at
        // [10, 20] with yaw 0 and y 0, the top one (level 2) lands at x 10.4, z 20.6, yaw 24 and y
        // 4.8.
        Prop q = p;
        q.at = {p.at.x + 0.2f * level, p.at.z + 0.3f * level};
        q.yaw = p.yaw + 12.0f * level;
        q.y = p.y + 2.4f * level;
        plan.props.push_back(q);
    }
}

void ReadProps(const Json& doc, Reader& r, Plan& plan) {
    if (r.List(doc, "props", ""))
        for (size_t k = 0; k < doc["props"].size(); ++k)
            ReadProp(doc["props"][k], "/props/" + std::to_string(k), r, plan);
    if (r.List(doc, "lights", ""))
        for (size_t k = 0; k < doc["lights"].size(); ++k) {
            Point p;
            if (r.At(doc["lights"][k], "/lights/" + std::to_string(k), p)) plan.lights.push_back(p);
        }
    // Passed on as written, without a look at the entries.
    if (r.List(doc, "objects", "")) plan.objects = doc["objects"];
}

void ReadSettings(const Json& doc, Reader& r, Settings& s, Plan& plan) {
    // "base" is not in the list because Flatten leaves it out of the merged document.
    static const std::set<std::string> known = {"name",  "about", "theme", "speed", "turn",   "mirror", "rooms",
                                                "doors", "start", "path",  "props", "lights", "objects"};
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (!known.count(it.key())) r.Error("/" + it.key(), "unknown key of a plan");
    // Replaces the name ReadPlan took from the file; a value that is not a text leaves that one in
    // place.
    if (doc.contains("name")) r.Text(doc["name"], "/name", plan.name);
    if (doc.contains("about")) {
        std::string about;
        // Checked for its type and then dropped: the description has no place in the plan.
        r.Text(doc["about"], "/about", about);
    }
    if (doc.contains("speed")) r.Number(doc["speed"], "/speed", s.speed);
    if (doc.contains("turn")) r.Number(doc["turn"], "/turn", s.turn);
    if (doc.contains("mirror")) {
        if (doc["mirror"].is_boolean()) plan.mirror = doc["mirror"].get<bool>();
        else r.Error("/mirror", "expected true or false");
    }
    if (doc.contains("start")) r.At(doc["start"], "/start", plan.start);
    if (doc.contains("theme")) {
        std::string theme;
        if (r.Text(doc["theme"], "/theme", theme)) {
            // The index is what the plan keeps, so "casino" is stored as 2.
            for (int t = 0; t < 5; ++t)
                if (theme == kThemes[t]) plan.theme = t;
            if (!plan.theme)
                r.Error("/theme", "unknown theme \"" + theme + "\" (warehouse, rooftop, casino, docks or mansion)");
        }
    }
}

// A plan based on another is the base's fields with its own written over them, one level deep.
bool Flatten(const Json& doc, const fs::path& file, Json& out, std::vector<std::string>& errors, int depth) {
    // The recursion ends at a plan that builds on no other, which is copied whole.
    if (!doc.contains("base")) {
        out = doc;
        return true;
    }
    const std::string where = file.string() + ": /base: ";
    if (!doc["base"].is_string()) {
        errors.push_back(where + "expected the name of another plan");
        return false;
    }
    // The plan itself has depth 0 and each base one more. Nine bases in a row can be followed, and
    // a tenth is refused, which also ends a circle.
    if (depth > 8) {
        errors.push_back(where + "plans based on each other in a circle");
        return false;
    }
    // A base is looked for beside the plan that names it, by file name without the extension.
    const fs::path baseFile = file.parent_path() / (doc["base"].get<std::string>() + ".json");
    std::string error;
    auto base = platform::ReadJsonFile(baseFile, error, platform::JsonRoot::Object, platform::kMaxContentJsonBytes);
    if (!base) {
        errors.push_back(where + "no plan \"" + doc["base"].get<std::string>() + "\" to build on (" + error + ")");
        return false;
    }
    // The base has to be written first: the plan's own keys then replace it. In the other order
    // the base would win.
    if (!Flatten(*base, baseFile, out, errors, depth + 1)) return false;
    // A level is named after its own file, never after the plan it builds on.
    out.erase("name");
    // Values are replaced whole, not merged. A plan that writes "props" loses all the props of its
    // base, and one that wants to add a crate must repeat the list.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "base") out[it.key()] = it.value();
    return true;
}

// A plan as its file writes it, `base` plans flattened; false, with `errors` grown, when it cannot be read.
bool ReadPlan(const Json& given, const fs::path& file, Plan& plan, std::vector<std::string>& errors) {
    // The vector may already hold errors of other files, so its growth is what counts, not whether
    // it is empty.
    const size_t before = errors.size();
    Json doc;
    if (!Flatten(given, file, doc, errors, 0)) return false;
    Reader r(file.string(), errors);
    Settings s;
    // Set before the settings are read, so that a "name" in the plan can replace it.
    plan.name = file.stem().string();
    ReadSettings(doc, r, s, plan);
    ReadRooms(doc, r, plan);
    ReadDoors(doc, r, plan);
    // Has to follow ReadSettings, which fills the speed and turn that the stops use.
    ReadPath(doc, r, s, plan);
    ReadProps(doc, r, plan);
    return errors.size() == before;
}

}  // namespace

bool LevelPlan::Expand(const Json& given, const fs::path& file, Json& scene, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    Plan plan;
    if (!ReadPlan(given, file, plan, errors)) return false;
    CheckPlan(plan, file.string(), errors);
    // CheckPlan returns nothing; new entries in the vector are its verdict. `scene` is assigned
    // after this test and so keeps its old content on failure.
    if (errors.size() != before) return false;
    scene = SceneOf(plan);
    return true;
}

// CheckPlan is not run here, so its errors about walls and sight do not appear among the findings.
// True means that the plan could be read, even if rules were broken.
bool LevelPlan::Review(const Json& given, const fs::path& file, float blastRadius, std::vector<std::string>& findings) {
    Plan plan;
    if (!ReadPlan(given, file, plan, findings)) return false;
    ReviewPlan(plan, file.string(), blastRadius, findings);
    return true;
}

void LevelPlan::ReviewAll(const fs::path& levelsDir, float blastRadius, std::vector<std::string>& findings) {
    std::vector<fs::path> files;
    std::error_code ec;
    // If the directory cannot be opened, `ec` takes the error and the loop has nothing to visit,
    // so no finding is added.
    for (const auto& entry : fs::directory_iterator(levelsDir, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory entries come in no set order; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::string error;
        auto doc = platform::ReadJsonFile(file, error, platform::JsonRoot::Object, platform::kMaxContentJsonBytes);
        if (!doc) {
            findings.push_back(file.string() + ": " + error);
            continue;
        }
        // The result can be ignored: reading errors are already in `findings`, and the next plan
        // is reviewed either way.
        Review(*doc, file, blastRadius, findings);
    }
}

void RegisterLevelPlans() { platform::Content::RegisterSceneSource("levels", &LevelPlan::Expand); }
