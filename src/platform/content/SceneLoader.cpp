/*
 * Builds live objects from a parsed scene or template document. BuildFile hands each entry of
 * "objects" to BuildObject, which creates a plain object or clones a template, then loads header,
 * transform, components and children in that order, recursing through BuildChildren. Problems go
 * into the shared BuildContext beside the ids and roots, and loading mostly carries on after one,
 * so a single run can report many. References are resolved after the tree stands; if ctx then
 * holds an error, the roots are destroyed and the result is false.
 */
#include "platform/content/SceneLoader.h"

#include <set>

#include "platform/content/ReferenceResolver.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// CreateObject takes a finished transform, so its type is read here and its fields later by
// LoadTransform. A node without a transform type gets a plain Transform. An unknown type, or one
// that is no Transform, is reported but still yields a plain one, so the rest of the object is
// built and checked too.
std::unique_ptr<Transform> MakeTransform(const Json& node, BuildContext& ctx, const std::string& path) {
    if (!node.contains("transform") || !node["transform"].is_object() || !node["transform"].contains("type"))
        return std::make_unique<Transform>();
    const Json& t = node["transform"]["type"];
    const TypeInfo* info = t.is_string() ? TypeRegistry::Get().Find(t.get<std::string>()) : nullptr;
    if (info && info->create) {
        std::unique_ptr<Component> c = info->create();
        if (auto* tr = dynamic_cast<Transform*>(c.get())) {
            // Ownership moves only once the cast has succeeded; otherwise c still deletes the
            // component.
            c.release();
            return std::unique_ptr<Transform>(tr);
        }
    }
    ctx.Error(path + "/transform/type", "unknown transform type " + t.dump());
    return std::make_unique<Transform>();
}

void LoadComponentFields(Component& c, const TypeInfo& info, const Json& j, BuildContext& ctx, const std::string& path,
                         bool isTransform) {
    void* self = info.cast(&c);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // The type was already used to create the component, and a component's id belongs to
        // RecordId. On a transform, "id" and "enabled" have no such meaning: they are looked up as
        // fields and are errors unless registered.
        if (key == "type" || (key == "id" && !isTransform)) continue;
        if (key == "enabled" && !isTransform) {
            if (it->is_boolean()) c.SetEnabled(it->get<bool>());
            else ctx.Error(path + "/enabled", "expected true or false");
            continue;
        }
        const FieldInfo* f = info.Field(key);
        if (!f) {
            ctx.Error(path + "/" + key, "unknown field of " + info.name);
            continue;
        }
        Guarded(ctx, path + "/" + key, [&] { f->load(self, *it, ctx, path + "/" + key); });
    }
}

void LoadTransform(GameObject& go, const Json& node, BuildContext& ctx, const std::string& path) {
    if (!node.contains("transform")) return;
    const Json& t = node["transform"];
    if (!t.is_object()) {
        ctx.Error(path + "/transform", "expected an object");
        return;
    }
    const TypeInfo* info = TypeRegistry::Get().Of(go.transform());
    if (!info) return;
    LoadComponentFields(go.transform(), *info, t, ctx, path + "/transform", true);
}

void RecordId(const Json& j, Object* o, BuildContext& ctx, const std::string& path) {
    if (!j.contains("id")) return;
    if (!j["id"].is_string()) {
        ctx.Error(path + "/id", "expected a text");
        return;
    }
    std::string id = j["id"].get<std::string>();
    // After a repeated id the later object still takes the entry, but the error makes the build
    // fail at its end.
    if (ctx.ids.count(id)) ctx.Error(path + "/id", "the id \"" + id + "\" is used twice");
    ctx.ids[id] = o;
}

// With mergeIntoExisting, used for template instances, an entry sets fields on the component the
// clone already has, and adds one if there is none. Without it each valid entry adds a new
// component, so two entries of one type are not folded into one.
void LoadComponents(GameObject& go, const Json& node, BuildContext& ctx, const std::string& path,
                    bool mergeIntoExisting) {
    if (!node.contains("components")) return;
    const Json& list = node["components"];
    if (!list.is_array()) {
        ctx.Error(path + "/components", "expected a list");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        std::string cpath = path + "/components/" + std::to_string(i);
        const Json& cj = list[i];
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            ctx.Error(cpath, "expected an object with a \"type\"");
            continue;
        }
        std::string type = cj["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::Get().Find(type);
        if (!info || !info->create) {
            ctx.Error(cpath + "/type", "unknown component type \"" + type + "\"");
            continue;
        }
        Component* c = nullptr;
        // The loop does not stop at a match, so of several components of this type the last one is
        // changed.
        if (mergeIntoExisting)
            for (auto& existing : go.components())
                if (TypeRegistry::Get().Of(*existing) == info) c = existing.get();
        if (!c) c = go.AddComponentInstance(info->create());
        RecordId(cj, c, ctx, cpath);
        ctx.currentObject = &go;
        LoadComponentFields(*c, *info, cj, ctx, cpath, false);
    }
}

// Keys outside the known set are errors, so a misspelt key fails the load instead of being
// ignored. Keys handled elsewhere, such as "children", are in the set just to pass this test.
void LoadObjectHeader(GameObject& go, const Json& node, BuildContext& ctx, const std::string& path) {
    static const std::set<std::string> known = {"name",       "tag",      "layer", "active", "transform",
                                                "components", "children", "id",    "prefab"};
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!known.count(it.key())) ctx.Error(path + "/" + it.key(), "unknown key of an object");
    if (node.contains("name")) {
        if (node["name"].is_string()) go.name = node["name"].get<std::string>();
        else ctx.Error(path + "/name", "expected a text");
    }
    if (node.contains("tag")) {
        const Json& t = node["tag"];
        if (!t.is_string() || !BuildSettings::Current().HasTag(t.get<std::string>()))
            ctx.Error(path + "/tag", "unknown tag " + t.dump() + " (tags are listed in build.json)");
        else go.tag = t.get<std::string>();
    }
    if (node.contains("layer")) {
        const Json& l = node["layer"];
        // A layer that is not a text, even a number in range, becomes -1 and gets the same error
        // as an unknown name.
        int index = l.is_string() ? BuildSettings::Current().LayerIndex(l.get<std::string>()) : -1;
        if (index < 0) ctx.Error(path + "/layer", "unknown layer " + l.dump() + " (layers are listed in build.json)");
        else go.layer = index;
    }
    RecordId(node, &go, ctx, path);
}

GameObject* BuildObject(const Json& node, Transform* parent, BuildContext& ctx, const std::string& path);

// A path hundreds of levels deep is no help to read; its two ends are.
std::string ShortPath(const std::string& path) {
    // Up to 16 slashes the path is kept whole. With 20, the text before the ninth slash stays,
    // then come "/...(4 levels)..." and the text from the thirteenth slash on, which is the last 8
    // steps.
    constexpr size_t kEnds = 8;
    std::vector<size_t> slashes;
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i] == '/') slashes.push_back(i);
    if (slashes.size() <= 2 * kEnds) return path;
    return path.substr(0, slashes[kEnds]) + "/...(" + std::to_string(slashes.size() - 2 * kEnds) + " levels)..." +
           path.substr(slashes[slashes.size() - kEnds]);
}

void BuildChildren(GameObject& go, const Json& node, BuildContext& ctx, const std::string& path) {
    if (!node.contains("children")) return;
    const Json& list = node["children"];
    if (!list.is_array()) {
        ctx.Error(path + "/children", "expected a list");
        return;
    }
    // BuildFile starts depth at 1 for the root objects, so an object at level kMaxObjectDepth can
    // exist but a child list on it is refused. This also bounds the recursion between BuildObject
    // and BuildChildren.
    if (ctx.depth >= Content::kMaxObjectDepth) {
        ctx.Error(ShortPath(path + "/children"),
                  "objects are nested deeper than " + std::to_string(Content::kMaxObjectDepth) + " levels");
        return;
    }
    ++ctx.depth;
    for (size_t i = 0; i < list.size(); ++i)
        BuildObject(list[i], &go.transform(), ctx, path + "/children/" + std::to_string(i));
    --ctx.depth;
}

bool ActiveFlag(const Json& node, BuildContext& ctx, const std::string& path, bool fallback) {
    if (!node.contains("active")) return fallback;
    if (node["active"].is_boolean()) return node["active"].get<bool>();
    ctx.Error(path + "/active", "expected true or false");
    return fallback;
}

// The instance starts as a copy of the template, and the node is laid over it: header, transform
// fields, merged components, then children added beside the template's own. An unknown template
// gives null, and nothing else in the node is looked at.
GameObject* BuildPrefabInstance(const Json& node, Transform* parent, BuildContext& ctx, const std::string& path) {
    const Json& p = node["prefab"];
    GameObject* tmpl = p.is_string() ? Content::Template(p.get<std::string>()) : nullptr;
    if (!tmpl) {
        ctx.Error(path + "/prefab", "unknown template " + p.dump() + " (content/prefabs/NAME.json)");
        return nullptr;
    }
    // Only a root is given the scene; a child gets its parent instead. BuildObject does the same
    // for plain objects.
    GameObject* go = CloneInactive(*tmpl, parent, parent ? nullptr : ctx.scene);
    if (node.contains("transform") && node["transform"].is_object() && node["transform"].contains("type"))
        ctx.Error(path + "/transform/type", "a template instance keeps its template's transform type");
    LoadObjectHeader(*go, node, ctx, path);
    LoadTransform(*go, node, ctx, path);
    LoadComponents(*go, node, ctx, path, true);
    BuildChildren(*go, node, ctx, path);
    // Activation comes last, when the node's values and children are in place. Without an "active"
    // key the template's own flag decides; it is read from tmpl because the clone was made
    // inactive.
    go->SetActive(ActiveFlag(node, ctx, path, tmpl->activeSelf()));
    return go;
}

GameObject* BuildObject(const Json& node, Transform* parent, BuildContext& ctx, const std::string& path) {
    if (!node.is_object()) {
        ctx.Error(path, "expected an object");
        return nullptr;
    }
    GameObject* go = nullptr;
    if (node.contains("prefab")) {
        go = BuildPrefabInstance(node, parent, ctx, path);
    } else {
        go = Engine::Get().CreateObject("GameObject", MakeTransform(node, ctx, path), parent,
                                        parent ? nullptr : ctx.scene);
        LoadObjectHeader(*go, node, ctx, path);
        LoadTransform(*go, node, ctx, path);
        LoadComponents(*go, node, ctx, path, false);
        BuildChildren(*go, node, ctx, path);
        go->SetActive(ActiveFlag(node, ctx, path, true));
    }
    // BuildFile destroys the roots after an error, so an object with a parent is not listed here.
    if (go && !parent) ctx.roots.emplace_back(go);
    return go;
}

}  // namespace

bool BuildFile(const Json& doc, const fs::path& file, Scene& scene, BuildContext& ctx) {
    ctx.file = file.string();
    ctx.scene = &scene;
    const Json* objects = nullptr;
    if (doc.is_object() && doc.contains("objects")) objects = &doc["objects"];
    if (!objects || !objects->is_array()) {
        ctx.Error("/objects", "expected a list of objects");
        // No object has been built yet, so there is nothing to undo.
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "name" && it.key() != "objects") ctx.Error("/" + it.key(), "unknown key of a scene");
    if (doc.contains("name") && !doc["name"].is_string()) ctx.Error("/name", "expected a text");
    ctx.depth = 1;
    for (size_t i = 0; i < objects->size(); ++i) {
        std::string path = "/objects/" + std::to_string(i);
        Guarded(ctx, path, [&] { BuildObject((*objects)[i], nullptr, ctx, path); });
    }
    ResolveAll(ctx);
    // The errors are judged as a whole: one bad field or unresolved reference discards all the
    // listed roots, and so would an error that was in ctx before the call.
    if (ctx.errors.empty()) return true;
    for (auto& r : ctx.roots)
        if (GameObject* g = r.get()) DestroyImmediate(g);
    ctx.roots.clear();
    return false;
}

}  // namespace platform
