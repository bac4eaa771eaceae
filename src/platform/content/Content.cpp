#include "platform/content/Content.h"

#include <algorithm>
#include <map>
#include <set>
#include <typeindex>

#include "platform/content/ValueChecks.h"
#include "platform/core/Application.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

struct ContentState {
    fs::path content = "content";
    fs::path generated = "build/default/generated";
    std::map<std::string, JsonAssetLoader> jsonLoaders;
    std::map<std::string, FileAssetLoader> fileLoaders;
    std::map<std::string, Ref<GameObject>> templates;
    std::set<std::string> building;     // templates being built, to catch cycles
    std::vector<std::string> warnings;  // of the last LoadAll
    // Where each asset of the last LoadAll was defined, to name both places of a name used twice.
    struct Origin {
        std::string where;
        int definition;
    };
    std::map<std::pair<std::string, std::type_index>, Origin> origins;
    int definitions = 0;
    // Definitions another one of the same name replaced: their references must not be resolved,
    // for they point into an asset that is gone.
    std::set<int> replaced;
};

ContentState& S() {
    static ContentState s;
    return s;
}

/// Everything one file's build needs: ids, the roots it made, the scene it builds into.
class BuildContext : public LoadContext {
public:
    Scene* scene = nullptr;
    std::map<std::string, Object*> ids;
    std::vector<Ref<GameObject>> roots;
    int depth = 0;  // of the object being built; 1 for a root
};

// The library's message without its "[json.exception.type_error.302] " tag.
std::string Reason(const std::exception& e) {
    std::string what = e.what();
    if (what.rfind("[json.exception.", 0) == 0)
        if (size_t end = what.find("] "); end != std::string::npos) what.erase(0, end + 2);
    return what;
}

// A reader that trips over a value it did not expect must not take the program down: the fault
// becomes a content error at the place being read, like every other.
template <class F>
bool Guarded(LoadContext& ctx, const std::string& path, F&& read) {
    try {
        read();
        return true;
    } catch (const Json::exception& e) {
        ctx.Error(path, "a value of an unexpected kind (" + Reason(e) + ")");
    } catch (const std::exception& e) {
        ctx.Error(path, "cannot be loaded: " + Reason(e));
    }
    return false;
}

std::optional<Json> ParseFile(const fs::path& file, std::vector<std::string>& errors) {
    std::string error;
    auto doc = ReadJsonFile(file, error, JsonRoot::Object, kMaxContentJsonBytes);
    if (!doc) errors.push_back(error);
    return doc;
}

std::unique_ptr<Transform> MakeTransform(const Json& node, BuildContext& ctx, const std::string& path) {
    if (!node.contains("transform") || !node["transform"].is_object() || !node["transform"].contains("type"))
        return std::make_unique<Transform>();
    const Json& t = node["transform"]["type"];
    const TypeInfo* info = t.is_string() ? TypeRegistry::Get().Find(t.get<std::string>()) : nullptr;
    if (info && info->create) {
        std::unique_ptr<Component> c = info->create();
        if (auto* tr = dynamic_cast<Transform*>(c.get())) {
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
    if (ctx.ids.count(id)) ctx.Error(path + "/id", "the id \"" + id + "\" is used twice");
    ctx.ids[id] = o;
}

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
        if (mergeIntoExisting)
            for (auto& existing : go.components())
                if (TypeRegistry::Get().Of(*existing) == info) c = existing.get();
        if (!c) c = go.AddComponentInstance(info->create());
        RecordId(cj, c, ctx, cpath);
        ctx.currentObject = &go;
        LoadComponentFields(*c, *info, cj, ctx, cpath, false);
    }
}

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
        int index = l.is_string() ? BuildSettings::Current().LayerIndex(l.get<std::string>()) : -1;
        if (index < 0) ctx.Error(path + "/layer", "unknown layer " + l.dump() + " (layers are listed in build.json)");
        else go.layer = index;
    }
    RecordId(node, &go, ctx, path);
}

GameObject* BuildObject(const Json& node, Transform* parent, BuildContext& ctx, const std::string& path);

// A path hundreds of levels deep is no help to read; its two ends are.
std::string ShortPath(const std::string& path) {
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

GameObject* BuildPrefabInstance(const Json& node, Transform* parent, BuildContext& ctx, const std::string& path) {
    const Json& p = node["prefab"];
    GameObject* tmpl = p.is_string() ? Content::Template(p.get<std::string>()) : nullptr;
    if (!tmpl) {
        ctx.Error(path + "/prefab", "unknown template " + p.dump() + " (content/prefabs/NAME.json)");
        return nullptr;
    }
    GameObject* go = CloneInactive(*tmpl, parent, parent ? nullptr : ctx.scene);
    if (node.contains("transform") && node["transform"].is_object() && node["transform"].contains("type"))
        ctx.Error(path + "/transform/type", "a template instance keeps its template's transform type");
    LoadObjectHeader(*go, node, ctx, path);
    LoadTransform(*go, node, ctx, path);
    LoadComponents(*go, node, ctx, path, true);
    BuildChildren(*go, node, ctx, path);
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
    if (go && !parent) ctx.roots.emplace_back(go);
    return go;
}

// ---- References ---------------------------------------------------------------------------------

GameObject* FindByAbsolutePath(const std::string& text, BuildContext& ctx) {
    std::string rest = text.substr(1);
    std::string first = rest.substr(0, rest.find('/'));
    std::string tail = rest.size() > first.size() ? rest.substr(first.size() + 1) : "";
    for (auto& r : ctx.roots) {
        GameObject* root = r.get();
        if (!root || root->name != first) continue;
        Transform* t = tail.empty() ? &root->transform() : root->transform().Find(tail);
        if (t) return &t->gameObject();
    }
    return nullptr;
}

Object* NamedObject(const PendingReference& ref, BuildContext& ctx) {
    const std::string& text = ref.text;
    if (text.rfind("#", 0) == 0) {
        auto it = ctx.ids.find(text.substr(1));
        return it == ctx.ids.end() ? nullptr : it->second;
    }
    if (text.rfind("prefab:", 0) == 0) return Content::Template(text.substr(7));
    if (text.rfind("/", 0) == 0) return FindByAbsolutePath(text, ctx);
    if (!ref.from) return nullptr;
    if (text == ".") return ref.from;
    Transform* t = ref.from->transform().Find(text);
    return t ? &t->gameObject() : nullptr;
}

void ResolveReference(const PendingReference& ref, BuildContext& ctx) {
    if (ref.kind == RefKind::Asset) {
        Asset* a = AssetRegistry::Get().FindAny(
            ref.text, [&](const Asset* x) { return ref.pick(const_cast<Asset*>(x)) != nullptr; });
        if (!a) {
            ctx.Error(ref.jsonPath, "no asset \"" + ref.text + "\" of type " + ref.typeName);
            return;
        }
        ref.assign(a);
        return;
    }
    Object* named = NamedObject(ref, ctx);
    if (!named) {
        ctx.Error(ref.jsonPath, "reference \"" + ref.text + "\" names nothing");
        return;
    }
    // A component named by id stands for its object when an object (or a sibling component) is wanted.
    Object* target = ref.pick(named);
    if (!target)
        if (auto* c = dynamic_cast<Component*>(named)) target = ref.pick(&c->gameObject());
    if (!target) {
        ctx.Error(ref.jsonPath, "\"" + ref.text + "\" has no " + ref.typeName);
        return;
    }
    ref.assign(target);
}

void ResolveAll(BuildContext& ctx) {
    auto refs = std::move(ctx.references);
    ctx.references.clear();
    for (const auto& r : refs) ResolveReference(r, ctx);
}

/// Builds the objects of a scene or template file; on any error nothing built is kept.
bool BuildFile(const Json& doc, const fs::path& file, Scene& scene, BuildContext& ctx) {
    ctx.file = file.string();
    ctx.scene = &scene;
    const Json* objects = nullptr;
    if (doc.is_object() && doc.contains("objects")) objects = &doc["objects"];
    if (!objects || !objects->is_array()) {
        ctx.Error("/objects", "expected a list of objects");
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
    if (ctx.errors.empty()) return true;
    for (auto& r : ctx.roots)
        if (GameObject* g = r.get()) DestroyImmediate(g);
    ctx.roots.clear();
    return false;
}

fs::path ScenePath(const std::string& nameOrPath) {
    fs::path p(nameOrPath);
    if (p.extension() == ".json") return p;
    return S().content / "scenes" / (nameOrPath + ".json");
}

// ---- Assets --------------------------------------------------------------------------------------

// Adds the asset and returns the number of its definition.
int AddAsset(const std::string& name, std::unique_ptr<Asset> asset, const std::string& where) {
    ContentState& s = S();
    const Asset& a = *asset;
    const int definition = ++s.definitions;
    auto key = std::make_pair(name, std::type_index(typeid(a)));
    if (auto it = s.origins.find(key); it != s.origins.end()) {
        s.warnings.push_back(where + ": the asset \"" + name + "\" is also defined at " + it->second.where +
                             "; this later definition replaces it");
        s.replaced.insert(it->second.definition);
        it->second = {where, definition};
    } else {
        s.origins.emplace(key, ContentState::Origin{where, definition});
    }
    AssetRegistry::Get().Add(name, std::move(asset));
    return definition;
}

/// A reference from an asset to another, with where it was written and which definition holds it.
struct AssetReference {
    PendingReference ref;
    std::string file;
    int definition;
};

// Collects the file's references to other assets; they resolve once every asset file is in, so that
// the order of the files does not matter.
void LoadJsonAssets(const fs::path& file, std::vector<std::string>& errors, std::vector<AssetReference>& out) {
    auto doc = ParseFile(file, errors);
    if (!doc) return;
    LoadContext ctx;
    ctx.file = file.string();
    if (!doc->is_object() || !doc->contains("assets") || !(*doc)["assets"].is_array()) {
        ctx.Error("/assets", "expected {\"assets\": [...]}");
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
        return;
    }
    const Json& list = (*doc)["assets"];
    for (size_t i = 0; i < list.size(); ++i) {
        std::string path = "/assets/" + std::to_string(i);
        const Json& a = list[i];
        if (!a.is_object() || !a.contains("type") || !a["type"].is_string() || !a.contains("name") ||
            !a["name"].is_string()) {
            ctx.Error(path, "expected an object with a \"type\" and a \"name\"");
            continue;
        }
        auto it = S().jsonLoaders.find(a["type"].get<std::string>());
        if (it == S().jsonLoaders.end()) {
            ctx.Error(path + "/type", "unknown asset type " + a["type"].dump());
            continue;
        }
        ctx.references.clear();
        std::unique_ptr<Asset> asset;
        Guarded(ctx, path, [&] { asset = it->second(a, ctx, path); });
        // A refused asset is gone, and with it the fields its references would write into.
        if (!asset) continue;
        int definition = AddAsset(a["name"].get<std::string>(), std::move(asset), ctx.file + ": " + path);
        for (auto& r : ctx.references) out.push_back({std::move(r), ctx.file, definition});
    }
    errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
}

void LoadAssetFolder(const fs::path& root, std::vector<std::string>& errors, bool jsonToo) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return;
    std::vector<fs::path> files;
    for (auto& f : ListFiles(root, true, errors)) {
        bool wanted = (jsonToo && f.extension() == ".json") || S().fileLoaders.count(f.extension().string());
        if (!wanted) continue;
        if (std::string e = CheckRegularFile(f); !e.empty()) {
            errors.push_back(e);
            continue;
        }
        // Sounds and images are read by their own loaders; the size is bounded here for all of them.
        std::uintmax_t size = fs::file_size(f, ec);
        if (!ec && size > kMaxAssetFileBytes && f.extension() != ".json") {
            errors.push_back(f.string() + ": " + SizeText(size) + " is more than the " + SizeText(kMaxAssetFileBytes) +
                             " allowed for an asset file");
            continue;
        }
        files.push_back(f);
    }
    // Files first, so that JSON assets can name sounds and sprites.
    for (auto& f : files) {
        auto it = S().fileLoaders.find(f.extension().string());
        if (it == S().fileLoaders.end()) continue;
        std::string error;
        std::unique_ptr<Asset> asset;
        try {
            asset = it->second(f, error);
        } catch (const std::exception& e) {
            error = Reason(e);
        }
        if (!asset) {
            errors.push_back(f.string() + ": " + (error.empty() ? "cannot be loaded" : error));
            continue;
        }
        AddAsset(f.stem().string(), std::move(asset), f.string());
    }
    if (!jsonToo) return;
    std::vector<AssetReference> refs;
    for (auto& f : files)
        if (f.extension() == ".json") LoadJsonAssets(f, errors, refs);
    for (const AssetReference& r : refs) {
        if (S().replaced.count(r.definition)) continue;
        BuildContext ctx;
        ctx.file = r.file;
        ResolveReference(r.ref, ctx);
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
    }
}

}  // namespace

void Content::RegisterJsonAsset(const std::string& type, JsonAssetLoader loader) {
    S().jsonLoaders[type] = std::move(loader);
}

void Content::RegisterFileAsset(const std::string& extension, FileAssetLoader loader) {
    S().fileLoaders[extension] = std::move(loader);
}

void Content::SetRoots(const fs::path& content, const fs::path& generated) {
    S().content = content;
    S().generated = generated;
}

const fs::path& Content::contentRoot() { return S().content; }
const fs::path& Content::generatedRoot() { return S().generated; }

GameObject* Content::Template(const std::string& name) {
    ContentState& s = S();
    if (auto it = s.templates.find(name); it != s.templates.end() && it->second) return it->second.get();
    if (s.building.count(name)) {
        Log::Error("Template '" + name + "' contains itself");
        return nullptr;
    }
    fs::path file = s.content / "prefabs" / (name + ".json");
    std::error_code ec;
    if (!fs::exists(file, ec)) return nullptr;
    std::vector<std::string> errors;
    auto doc = ParseFile(file, errors);
    if (!doc) {
        for (auto& e : errors) Log::Error(e);
        return nullptr;
    }
    s.building.insert(name);
    BuildContext ctx;
    Json wrapped = doc->contains("objects") ? *doc : Json{{"objects", Json::array({*doc})}};
    bool ok = BuildFile(wrapped, file, Engine::Get().templateScene(), ctx);
    s.building.erase(name);
    if (!ok) {
        for (auto& e : ctx.errors) Log::Error(e);
        return nullptr;
    }
    if (ctx.roots.size() != 1) {
        Log::Error(file.string() + ": a template holds exactly one root object");
        for (auto& r : ctx.roots) DestroyImmediate(r.get());
        return nullptr;
    }
    s.templates[name] = ctx.roots.front();
    return ctx.roots.front().get();
}

std::vector<std::string> Content::LoadBuildSettings() {
    BuildSettings settings;
    auto errors = BuildSettings::Load(S().content / "build.json", settings);
    if (!errors.empty()) return errors;
    BuildSettings::Current() = settings;
    Application::SetVersion(settings.version);
    return {};
}

std::vector<std::string> Content::LoadAll() {
    S().warnings.clear();
    S().origins.clear();
    S().replaced.clear();
    std::vector<std::string> errors = LoadBuildSettings();
    LoadAssetFolder(S().generated, errors, false);
    LoadAssetFolder(S().content / "assets", errors, true);
    return errors;
}

namespace {

std::map<std::string, Content::SceneCheck>& SceneChecks() {
    static std::map<std::string, Content::SceneCheck> checks;
    return checks;
}

}  // namespace

void Content::RegisterSceneCheck(const std::string& name, SceneCheck check) { SceneChecks()[name] = std::move(check); }

std::vector<std::string> Content::CheckScene(const fs::path& file) {
    std::vector<std::string> errors;
    auto doc = ParseFile(file, errors);
    if (!doc) return errors;
    auto scratch = Engine::Get().MakeScene("validation", false);
    BuildContext ctx;
    if (!BuildFile(*doc, file, *scratch, ctx)) return ctx.errors;
    if (ctx.errors.empty())
        for (const auto& [name, check] : SceneChecks()) check(*scratch, file, ctx.errors);
    Engine::Get().DestroyAll(*scratch);
    return ctx.errors;
}

const std::vector<std::string>& Content::Warnings() { return S().warnings; }

std::vector<std::string> Content::Validate() { return Validate(nullptr); }

std::vector<std::string> Content::Validate(std::vector<std::string>* warnings) {
    std::vector<std::string> errors = LoadAll();
    if (warnings) *warnings = S().warnings;
    std::error_code ec;
    // Templates log their own errors; catch them in the list too.
    std::vector<std::string> logged;
    int id = Log::AddListener([&](const LogMessage& m) {
        if (m.type == LogType::Error) logged.push_back(m.text);
    });
    for (const char* folder : {"prefabs", "scenes"}) {
        fs::path dir = S().content / folder;
        if (!fs::is_directory(dir, ec)) continue;
        for (auto& f : ListFiles(dir, false, errors)) {
            if (f.extension() != ".json") continue;
            if (warnings) CheckFileValues(f, *warnings);
            if (std::string(folder) == "prefabs") {
                Template(f.stem().string());
                continue;
            }
            auto e = CheckScene(f);
            errors.insert(errors.end(), e.begin(), e.end());
        }
    }
    for (const auto& name : BuildSettings::Current().scenes)
        if (!fs::exists(ScenePath(name), ec))
            errors.push_back((S().content / "build.json").string() + ": /scenes: no scene file for \"" + name + "\"");
    Log::RemoveListener(id);
    errors.insert(errors.end(), logged.begin(), logged.end());
    return errors;
}

bool Content::BuildScene(const std::string& nameOrPath, Scene& into) {
    fs::path file = ScenePath(nameOrPath);
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        Log::Error("Scene '" + nameOrPath + "' couldn't be loaded: no file " + file.string());
        return false;
    }
    std::vector<std::string> errors;
    auto doc = ParseFile(file, errors);
    if (!doc) {
        for (auto& e : errors) Log::Error(e);
        return false;
    }
    into.path = file.string();
    auto name = doc->find("name");
    into.name = name != doc->end() && name->is_string() ? name->get<std::string>() : file.stem().string();
    into.buildIndex = BuildSettings::Current().SceneIndex(into.name);
    BuildContext ctx;
    if (!BuildFile(*doc, file, into, ctx)) {
        for (auto& e : ctx.errors) Log::Error(e);
        return false;
    }
    return true;
}

void Content::Install(Engine& engine) {
    RegisterCoreTypes();
    S().templates.clear();
    engine.SetSceneBuilder([](const std::string& n, Scene& s) { return BuildScene(n, s); });
}

}  // namespace platform
