/*
 * Finds, reads and builds content: a scene name becomes a file in SceneFile, a document in
 * ReadSceneFile (where a plan is expanded) and then objects through BuildFile. Templates take a
 * parallel path, with their bases applied first, and stay cached once built. The functions share
 * the one ContentState behind ContentS(), so roots and loaders must be set before the loading that
 * needs them. CheckScene and Expand build into a scratch scene and return their errors in a list,
 * while Template and BuildScene send theirs to the log; Validate listens to the log to gather
 * both.
 */
#include "platform/content/Content.h"

#include "platform/content/AssetLoading.h"
#include "platform/content/ContentState.h"
#include "platform/content/SceneDump.h"
#include "platform/content/SceneLoader.h"
#include "platform/content/TemplateOverrides.h"
#include "platform/content/ValueChecks.h"
#include "platform/core/Application.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
namespace fs = std::filesystem;

// Created on the first call, so a module can register its loaders without caring whether another
// one got here before it.
ContentState& ContentS() {
    static ContentState s;
    return s;
}

std::string Reason(const std::exception& e) {
    std::string what = e.what();
    // rfind with position 0 tests for a prefix: "[json.exception.type_error.302] type must be
    // string" becomes "type must be string". A message without the tag, or without its closing "]
    // ", is returned whole.
    if (what.rfind("[json.exception.", 0) == 0)
        if (size_t end = what.find("] "); end != std::string::npos) what.erase(0, end + 2);
    return what;
}

std::optional<Json> ParseFile(const fs::path& file, std::vector<std::string>& errors) {
    std::string error;
    auto doc = ReadJsonFile(file, error, JsonRoot::Object, kMaxContentJsonBytes);
    if (!doc) errors.push_back(error);
    return doc;
}

namespace {

// Goes by the name of the folder directly around the file: "content/levels/a.json" looks up
// "levels", but "content/levels/old/a.json" looks up "old". Null means the document is already
// written as a scene.
const SceneExpander* ExpanderFor(const fs::path& file) {
    const ContentState& s = ContentS();
    auto it = s.sceneSources.find(file.parent_path().filename().string());
    return it == s.sceneSources.end() ? nullptr : &it->second;
}

std::optional<Json> ReadSceneFile(const fs::path& file, std::vector<std::string>& errors) {
    auto doc = ParseFile(file, errors);
    if (!doc) return std::nullopt;
    const SceneExpander* expand = ExpanderFor(file);
    if (!expand) return doc;
    Json out;
    // The expander reports its own errors, so a refusal adds nothing here.
    if (!(*expand)(*doc, file, out, errors)) return std::nullopt;
    return out;
}

fs::path TemplateFile(const std::string& name) { return ContentS().content / "prefabs" / (name + ".json"); }

// A template's document with its base applied: what the builder sees.
std::optional<Json> ReadTemplate(const std::string& name, std::vector<std::string>& errors,
                                 std::set<std::string>& chain) {
    fs::path file = TemplateFile(name);
    std::error_code ec;
    // A missing file yields no document and no error; the caller decides whether that matters.
    if (!fs::exists(file, ec)) return std::nullopt;
    auto doc = ParseFile(file, errors);
    if (!doc || !doc->contains("base")) return doc;
    // The chain holds the templates whose bases are being expanded right now. If a is based on b
    // and b on a, the second insert of "a" fails and ends a recursion that would otherwise never
    // stop.
    if (!chain.insert(name).second) {
        errors.push_back(file.string() + ": /base: the template is based on itself");
        return std::nullopt;
    }
    auto root = ExpandTemplateBase(
        *doc, file, [&](const std::string& base, std::vector<std::string>& e) { return ReadTemplate(base, e, chain); },
        errors);
    chain.erase(name);
    if (!root) return std::nullopt;
    // Puts the merged root back into the form of a file with an "objects" list, which both
    // Template and a template based on this one can read.
    return Json{{"name", doc->value("name", name)}, {"objects", Json::array({*root})}};
}

// References into templates are written "prefab:NAME", as content writes them.
bool NameTemplate(const Object* o, std::string& text) {
    const auto* go = dynamic_cast<const GameObject*>(o);
    if (!go) return false;
    // Matches template roots only: a child inside a template is not found and gets no "prefab:"
    // name.
    for (const auto& [name, ref] : ContentS().templates)
        if (ref.get() == go) {
            text = "prefab:" + name;
            return true;
        }
    return false;
}

}  // namespace

void Content::RegisterJsonAsset(const std::string& type, JsonAssetLoader loader) {
    ContentS().jsonLoaders[type] = std::move(loader);
}

void Content::RegisterFileAsset(const std::string& extension, FileAssetLoader loader) {
    // The key is compared exactly with the file's extension, so ".wav" does not cover ".WAV".
    // Registering an extension again replaces its loader.
    ContentS().fileLoaders[extension] = std::move(loader);
}

void Content::RegisterSceneSource(const std::string& folder, SceneExpander expander) {
    ContentS().sceneSources[folder] = std::move(expander);
}

// Only changes where later reads look. Templates already built from the old folder stay cached
// until ForgetTemplates or Install.
void Content::SetRoots(const fs::path& content, const fs::path& generated) {
    ContentS().content = content;
    ContentS().generated = generated;
}

const fs::path& Content::contentRoot() { return ContentS().content; }
const fs::path& Content::generatedRoot() { return ContentS().generated; }

GameObject* Content::Template(const std::string& name) {
    ContentState& s = ContentS();
    if (auto it = s.templates.find(name); it != s.templates.end() && it->second) return it->second.get();
    // Catches a template whose objects lead back to itself while it is still being built.
    // ReadTemplate's chain covers only cycles through "base".
    if (s.building.count(name)) {
        Log::Error("Template '" + name + "' contains itself");
        return nullptr;
    }
    fs::path file = TemplateFile(name);
    std::vector<std::string> errors;
    std::set<std::string> chain;
    auto doc = ReadTemplate(name, errors, chain);
    if (!doc) {
        for (auto& e : errors) Log::Error(e);
        return nullptr;
    }
    s.building.insert(name);
    BuildContext ctx;
    // A template may be a file with "objects" or just the bare object: {"name": "crate"} is
    // wrapped as {"objects": [{"name": "crate"}]}.
    Json wrapped = doc->contains("objects") ? *doc : Json{{"objects", Json::array({*doc})}};
    bool ok = BuildFile(wrapped, file, Engine::Get().templateScene(), ctx);
    s.building.erase(name);
    if (!ok) {
        for (auto& e : ctx.errors) Log::Error(e);
        return nullptr;
    }
    if (ctx.roots.size() != 1) {
        Log::Error(file.string() + ": a template holds exactly one root object");
        // The roots were already built into the template scene, so they have to be destroyed or
        // they would stay there unused.
        for (auto& r : ctx.roots) DestroyImmediate(r.get());
        return nullptr;
    }
    // Cached only after success, so a template that failed is read again, and logs its errors
    // again, on the next call.
    s.templates[name] = ctx.roots.front();
    return ctx.roots.front().get();
}

void Content::ForgetTemplates() { ContentS().templates.clear(); }

std::vector<std::string> Content::LoadBuildSettings() {
    BuildSettings settings;
    // Loads into a local copy first: if build.json has errors, the current settings and version
    // stay as they were.
    auto errors = BuildSettings::Load(ContentS().content / "build.json", settings);
    if (!errors.empty()) return errors;
    BuildSettings::Current() = settings;
    Application::SetVersion(settings.version);
    return {};
}

std::vector<std::string> Content::LoadAll() {
    ContentState& s = ContentS();
    // These describe a single load. With old origins left in place, a second LoadAll would report
    // each asset as defined twice. The definitions counter runs on, so its numbers stay unique.
    s.warnings.clear();
    s.origins.clear();
    s.replaced.clear();
    std::vector<std::string> errors = LoadBuildSettings();
    // Generated assets go in first, so an asset of the same name and type under content/assets
    // replaces the generated one, with a warning.
    LoadAssetFolder(s.generated, errors, false);
    LoadAssetFolder(s.content / "assets", errors, true);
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
    auto doc = ReadSceneFile(file, errors);
    if (!doc) return errors;
    auto scratch = Engine::Get().MakeScene("validation", false);
    BuildContext ctx;
    if (!BuildFile(*doc, file, *scratch, ctx)) return ctx.errors;
    // Tested once, before the loop: an error from one check does not keep the following ones from
    // running. They run in order of their names.
    if (ctx.errors.empty())
        for (const auto& [name, check] : SceneChecks()) check(*scratch, file, ctx.errors);
    Engine::Get().DestroyAll(*scratch);
    return ctx.errors;
}

const std::vector<std::string>& Content::Warnings() { return ContentS().warnings; }

std::vector<std::string> Content::Validate() { return Validate(nullptr); }

std::vector<std::string> Content::Validate(std::vector<std::string>* warnings) {
    std::vector<std::string> errors = LoadAll();
    // Copied before the value checks below, which append their own warnings to the same list.
    if (warnings) *warnings = ContentS().warnings;
    std::error_code ec;
    // Templates log their own errors; catch them in the list too.
    std::vector<std::string> logged;
    int id = Log::AddListener([&](const LogMessage& m) {
        if (m.type == LogType::Error) logged.push_back(m.text);
    });
    std::vector<std::string> folders = {"prefabs", "scenes"};
    for (const auto& [folder, expander] : ContentS().sceneSources) folders.push_back(folder);
    for (const std::string& folder : folders) {
        fs::path dir = ContentS().content / folder;
        if (!fs::is_directory(dir, ec)) continue;
        for (auto& f : ListFiles(dir, false, errors)) {
            if (f.extension() != ".json") continue;
            if (folder == "prefabs") {
                if (warnings) CheckFileValues(f, *warnings);
                // The result is not needed, as errors arrive through the listener. A template that
                // is already cached is not read again, so call ForgetTemplates first to check an
                // edited file.
                Template(f.stem().string());
                continue;
            }
            // A plan is not written as a scene, so its raw values are not checked against
            // component fields; CheckScene still builds what it expands to.
            if (warnings && !ExpanderFor(f)) CheckFileValues(f, *warnings);
            auto e = CheckScene(f);
            errors.insert(errors.end(), e.begin(), e.end());
        }
    }
    for (const auto& name : BuildSettings::Current().scenes)
        if (SceneFile(name).empty())
            errors.push_back((ContentS().content / "build.json").string() + ": /scenes: no scene file for \"" + name +
                             "\"");
    // The listener writes into the local `logged`, so it must be removed before this function
    // returns.
    Log::RemoveListener(id);
    errors.insert(errors.end(), logged.begin(), logged.end());
    return errors;
}

fs::path Content::SceneFile(const std::string& nameOrPath) {
    std::error_code ec;
    fs::path p(nameOrPath);
    // A name ending in ".json" is taken as a path as it stands, not looked up under the content
    // folder. Otherwise "arena" tries scenes/arena.json first and then each scene source folder in
    // name order, so a scene hides a plan of the same name.
    if (p.extension() == ".json") return fs::exists(p, ec) ? p : fs::path();
    const ContentState& s = ContentS();
    fs::path scene = s.content / "scenes" / (nameOrPath + ".json");
    if (fs::exists(scene, ec)) return scene;
    for (const auto& [folder, expander] : s.sceneSources) {
        fs::path other = s.content / folder / (nameOrPath + ".json");
        if (fs::exists(other, ec)) return other;
    }
    return {};
}

bool Content::ReadScene(const std::string& nameOrPath, Json& out, std::vector<std::string>& errors) {
    fs::path file = SceneFile(nameOrPath);
    if (file.empty()) {
        errors.push_back("no scene \"" + nameOrPath + "\" (neither a file nor a name in " +
                         (ContentS().content / "scenes").string() + " or beside it)");
        return false;
    }
    auto doc = ReadSceneFile(file, errors);
    if (!doc) return false;
    // `out` is written only on success; after a failure it still holds what the caller put there.
    out = std::move(*doc);
    return true;
}

bool Content::Expand(const std::string& nameOrPath, Json& out, std::vector<std::string>& errors) {
    Json doc;
    if (!ReadScene(nameOrPath, doc, errors)) return false;
    auto scratch = Engine::Get().MakeScene("expansion", false);
    BuildContext ctx;
    if (!BuildFile(doc, SceneFile(nameOrPath), *scratch, ctx)) {
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
        return false;
    }
    // Set just for the dump, so that references to template roots are written as "prefab:NAME",
    // and taken out again afterwards.
    SetReferenceNamer(&NameTemplate);
    Json objects = Json::array();
    for (const auto& root : ctx.roots)
        if (const GameObject* go = root.get()) objects.push_back(DumpObject(*go));
    SetReferenceNamer(nullptr);
    // Must come after the dump, which reads the live objects.
    Engine::Get().DestroyAll(*scratch);
    out = Json{{"name", doc.value("name", fs::path(nameOrPath).stem().string())}, {"objects", std::move(objects)}};
    return true;
}

bool Content::BuildScene(const std::string& nameOrPath, Scene& into) {
    fs::path file = SceneFile(nameOrPath);
    if (file.empty()) {
        Log::Error("Scene '" + nameOrPath + "' couldn't be loaded: no file " +
                   (fs::path(nameOrPath).extension() == ".json"
                        ? nameOrPath
                        : (ContentS().content / "scenes" / (nameOrPath + ".json")).string()));
        return false;
    }
    std::vector<std::string> errors;
    auto doc = ReadSceneFile(file, errors);
    if (!doc) {
        for (auto& e : errors) Log::Error(e);
        return false;
    }
    into.path = file.string();
    auto name = doc->find("name");
    // A missing "name", or one that is not a string, falls back to the file's stem:
    // "scenes/arena.json" gives "arena". The build index below is looked up by this final name,
    // not by the one requested.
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
    // Cached roots live in an engine's template scene, so a newly installed engine starts without
    // any.
    ContentS().templates.clear();
    engine.SetSceneBuilder([](const std::string& n, Scene& s) { return BuildScene(n, s); });
}

}  // namespace platform
