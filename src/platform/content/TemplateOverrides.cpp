/*
 * Expands a template that is based on another one, working on JSON alone. ExpandTemplateBase reads
 * the base, copies its root node, then applies the overrides and after them the additions to that
 * copy. An override's path is cut up by Split and followed by Override through Child and
 * ComponentEntry to the value it replaces; Add follows child names alone. Errors are collected
 * over the entries, and a single new one makes the result null, so a half-changed copy is not
 * handed out.
 */
#include "platform/content/TemplateOverrides.h"

#include <set>

#include "platform/core/TypeRegistry.h"

namespace platform {

namespace {

// Empty steps are kept so that Apply can refuse them: "a//b" gives "a", "", "b", and "a/" gives
// "a", "". An empty path gives one empty step, not an empty list.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The root object of a template document, which may hold it bare or as its one object.
Json* RootOf(Json& doc) {
    if (doc.contains("objects") && doc["objects"].is_array() && doc["objects"].size() == 1) return &doc["objects"][0];
    return doc.is_object() ? &doc : nullptr;
}

// The first match wins. The template's name counts only for a child without a name: an instance of
// "Crate" named "Box" is found as "Box" and not as "Crate".
Json* Child(Json& node, const std::string& name) {
    if (!node.contains("children") || !node["children"].is_array()) return nullptr;
    for (Json& c : node["children"])
        if (c.is_object() && (c.value("name", "") == name || (!c.contains("name") && c.value("prefab", "") == name)))
            return &c;
    return nullptr;
}

Json* ComponentEntry(Json& node, const std::string& type) {
    if (node.contains("components") && node["components"].is_array())
        for (Json& c : node["components"])
            if (c.is_object() && c.value("type", "") == type) return &c;
    // An instance of a template may set a component it only inherits: the builder merges it.
    if (!node.contains("prefab")) return nullptr;
    // A missing list is created as null by operator[] and made an array by the next line. The new
    // entry holds just its type; SetField puts the field in. The pointer returned goes into the
    // list, so it must be used before the list grows again.
    Json& list = node["components"];
    if (!list.is_array()) list = Json::array();
    list.push_back({{"type", type}});
    return &list.back();
}

// Applies one path and its value to the root in place. It holds references, so its arguments must
// outlive it; ExpandTemplateBase uses it within one statement. A failed Apply may already have
// added a component entry or an empty "transform", which does no harm because the whole copy is
// then dropped.
class Override {
public:
    Override(Json& root, const std::string& path, const Json& value, std::string& error)
        : root_(root), path_(path), value_(value), error_(error) {}

    bool Apply() {
        std::vector<std::string> parts = Split(path_);
        Json* node = &root_;
        std::string at;  // the objects walked so far, for errors
        for (size_t i = 0; i < parts.size(); ++i) {
            const std::string& part = parts[i];
            const bool last = i + 1 == parts.size();
            if (part.empty()) return Fail("an empty step in the path");
            // Children are tried before component types, so a child named like a type hides that
            // component. In "Body/SkinnedMeshRenderer/mesh", step 0 moves node to the child Body;
            // step 1 is no child but a registered type, so SetField gets its entry and first = 2,
            // the index of "mesh".
            if (Json* child = Child(*node, part); child && !last) {
                node = child;
                at += (at.empty() ? "" : "/") + part;
                continue;
            }
            // The last step is taken as an own key even if a child has that name, so "Body" alone
            // fails in SetOwn.
            if (last) return SetOwn(*node, part, at);
            if (part == "transform") return SetField(*node, "transform", nullptr, parts, i + 1);
            const TypeInfo* info = TypeRegistry::Get().Find(part);
            if (!info) return Fail("no child or component \"" + part + "\" on " + Where(at));
            Json* entry = ComponentEntry(*node, part);
            if (!entry) return Fail(Where(at) + " has no " + part + " component");
            return SetField(*entry, part, info, parts, i + 1);
        }
        return Fail("the path names nothing");
    }

private:
    static std::string Where(const std::string& at) { return at.empty() ? "the root object" : "\"" + at + "\""; }

    bool Fail(const std::string& message) {
        error_ = message;
        return false;
    }

    bool SetOwn(Json& node, const std::string& key, const std::string& at) {
        static const std::set<std::string> own = {"active", "name", "tag", "layer"};
        if (!own.count(key))
            return Fail("\"" + key + "\" is no child of " + Where(at) +
                        " (an object's own keys: active, name, tag, layer)");
        // The value is stored as it comes; its type is not checked here.
        node[key] = value_;
        return true;
    }

    // parts[first] is the field, anything after it an element inside the field's value.
    bool SetField(Json& holder, const std::string& type, const TypeInfo* info, const std::vector<std::string>& parts,
                  size_t first) {
        if (first >= parts.size()) return Fail("the path ends at " + type + " without naming a field");
        const std::string& field = parts[first];
        const TypeInfo* checked = info ? info : TypeRegistry::Get().Find("Transform");
        if (checked && !checked->Field(field)) return Fail(type + " has no field \"" + field + "\"");
        // A null info stands for the transform, whose fields sit in an object under the node's
        // "transform" key. A component's fields sit directly in its entry, beside "type".
        Json* target = info ? &holder : &holder[type];
        if (!info && !target->is_object()) *target = Json::object();
        // A field the base leaves out is created as null here. Overriding it whole then works, but
        // a path that goes on into it fails below, since null has no elements.
        target = &(*target)[field];
        // Each further step must already exist in the value: "materials/3" replaces the fourth
        // element of a list of four and is refused on a list of three, so an override by index
        // cannot lengthen a list.
        for (size_t i = first + 1; i < parts.size(); ++i) {
            const std::string& step = parts[i];
            if (target->is_array()) {
                size_t index = 0;
                if (step.find_first_not_of("0123456789") != std::string::npos ||
                    (index = std::stoul(step)) >= target->size())
                    return Fail("no element " + step + " in " + type + "/" + field + " (it has " +
                                std::to_string(target->size()) + ")");
                target = &(*target)[index];
            } else if (target->is_object() && target->contains(step)) {
                target = &(*target)[step];
            } else {
                return Fail("the base does not write " + type + "/" + field + " down to \"" + step +
                            "\"; override the whole field");
            }
        }
        *target = value_;
        return true;
    }

    Json& root_;
    const std::string& path_;
    const Json& value_;
    std::string& error_;
};

// {"PATH": {"components": [...], "children": [...]}}: parts appended to the object at PATH
// ("" for the root), as they would be written in the template itself.
std::string Add(Json& root, const std::string& path, const Json& parts) {
    Json* node = &root;
    std::string at;
    // The root is taken without a walk, because Split("") would give an empty step and Child would
    // search for a child by that empty name.
    if (!path.empty())
        for (const std::string& part : Split(path)) {
            node = Child(*node, part);
            // The step is added before the null test so that the error names the object that was
            // not found.
            at += (at.empty() ? "" : "/") + part;
            if (!node) return "no object \"" + at + "\"";
        }
    if (!parts.is_object()) return "expected {\"components\": [...], \"children\": [...]}";
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        if (it.key() != "components" && it.key() != "children")
            return "\"" + it.key() + "\" cannot be added (components and children can)";
        if (!it->is_array()) return it.key() + ": expected a list";
        // New items go behind those the base has; a missing or non-list value is first replaced by
        // an empty list.
        Json& list = (*node)[it.key()];
        if (!list.is_array()) list = Json::array();
        for (const Json& item : *it) list.push_back(item);
    }
    return {};
}

}  // namespace

// The caller must pass an object that has a "base" key, since operator[] on a const Json cannot
// add a missing one.
std::optional<Json> ExpandTemplateBase(const Json& doc, const std::filesystem::path& file,
                                       const TemplateReader& readBase, std::vector<std::string>& errors) {
    const std::string where = file.string() + ": ";
    // The list may already hold errors from the caller, so success is judged by its growth: with 2
    // on entry, a third one means null.
    const size_t before = errors.size();
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "base" && it.key() != "override" && it.key() != "add" && it.key() != "name")
            errors.push_back(where + "/" + it.key() +
                             ": unknown key of a template based on another (base, name, override, add)");
    if (!doc["base"].is_string()) {
        errors.push_back(where + "/base: expected the name of a template");
        return std::nullopt;
    }
    const std::string baseName = doc["base"].get<std::string>();
    std::optional<Json> base = readBase(baseName, errors);
    if (!base) {
        errors.push_back(where + "/base: no template \"" + baseName + "\" to build on");
        return std::nullopt;
    }
    Json* root = RootOf(*base);
    if (!root) {
        errors.push_back(where + "/base: the template \"" + baseName + "\" holds no single root object");
        return std::nullopt;
    }
    Json out = *root;
    // Overrides run before additions, so they cannot reach a part that "add" brings in. An
    // override of "Body/name" also changes the name that paths applied after it must use, because
    // Child compares names as they then stand in the copy.
    if (doc.contains("override")) {
        const Json& overrides = doc["override"];
        if (!overrides.is_object()) errors.push_back(where + "/override: expected an object of path: value");
        else
            for (auto it = overrides.begin(); it != overrides.end(); ++it) {
                std::string error;
                if (!Override(out, it.key(), it.value(), error).Apply())
                    errors.push_back(where + "/override \"" + it.key() + "\": " + error + " (in the template \"" +
                                     baseName + "\")");
            }
    }
    if (doc.contains("add")) {
        const Json& adds = doc["add"];
        if (!adds.is_object()) errors.push_back(where + "/add: expected an object of path: {components, children}");
        else
            for (auto it = adds.begin(); it != adds.end(); ++it)
                if (std::string error = Add(out, it.key(), it.value()); !error.empty())
                    errors.push_back(where + "/add \"" + it.key() + "\": " + error + " (in the template \"" + baseName +
                                     "\")");
    }
    if (errors.size() != before) return std::nullopt;
    return out;
}

}  // namespace platform
