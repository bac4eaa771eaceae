#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"

namespace platform {

class Engine;
class GameObject;
class Scene;

/// Makes an asset from its JSON description in content/assets/*.json:
///   {"assets": [{"type": "Material", "name": "lit-red", ...}]}
/// Report problems with ctx.Error(path, ...) and return null.
using JsonAssetLoader = std::function<std::unique_ptr<Asset>(const Json& j, LoadContext& ctx, const std::string& path)>;
/// Makes an asset from a file (a .wav, a .png); the asset's name is the file name without extension.
/// Return null and set `error` on failure.
using FileAssetLoader = std::function<std::unique_ptr<Asset>(const std::filesystem::path& file, std::string& error)>;
/// Turns a document that is not written as a scene (a level plan) into the scene document to
/// build, in `out`. Report problems in `errors` ("FILE: /path: what is wrong") and return false.
using SceneExpander = std::function<bool(const Json& doc, const std::filesystem::path& file, Json& out,
                                         std::vector<std::string>& errors)>;

/// Where content comes from and how each kind of asset is read. Modules register their loaders
/// when they are installed.
class Content {
public:
    /// Deeper object trees are refused with an error naming the place: building, cloning and
    /// destroying a tree are all recursive.
    static constexpr int kMaxObjectDepth = 256;

    static void RegisterJsonAsset(const std::string& type, JsonAssetLoader loader);
    /// `extension` with its dot: ".wav".
    static void RegisterFileAsset(const std::string& extension, FileAssetLoader loader);

    /// Scenes may also be written in another form, in their own folder under content/ (plans in
    /// "levels"): a scene name with no file in scenes/ is looked for there, and a path to a file in
    /// a folder of that name is read through `expander` too.
    static void RegisterSceneSource(const std::string& folder, SceneExpander expander);

    /// The content folder (build.json, scenes/, prefabs/, assets/) and the folder of generated assets.
    static void SetRoots(const std::filesystem::path& content, const std::filesystem::path& generated);
    static const std::filesystem::path& contentRoot();
    static const std::filesystem::path& generatedRoot();

    /// Loads build.json into BuildSettings::Current() (and the version into Application).
    static std::vector<std::string> LoadBuildSettings();
    /// Loads build.json, every asset and every template. Returns every error found (empty: all good).
    static std::vector<std::string> LoadAll();
    /// What the last LoadAll found suspicious but loaded anyway (an asset name defined twice).
    static const std::vector<std::string>& Warnings();
    /// Checks everything: build.json, assets, templates and every scene file, without running any of it.
    static std::vector<std::string> Validate();
    /// The same, and also the warnings: values that load but make no sense for their field (see
    /// ValueChecks.h) and asset names defined twice. Warnings do not make content invalid.
    static std::vector<std::string> Validate(std::vector<std::string>* warnings);

    /// The template root for "prefab:NAME" references and Instantiate, or null.
    static GameObject* Template(const std::string& name);

    /// Builds a scene file into `into` (the engine's scene builder). `nameOrPath` is a build-list
    /// name (content/scenes/NAME.json) or a path to a scene file.
    static bool BuildScene(const std::string& nameOrPath, Scene& into);
    /// Reads a scene file and returns its errors without keeping anything.
    static std::vector<std::string> CheckScene(const std::filesystem::path& file);
    /// A check of a whole scene that has built without errors: sees its objects (not yet awake) and
    /// adds an error per fault, prefixed with the file. Run by CheckScene, and so by Validate.
    using SceneCheck =
        std::function<void(const Scene& scene, const std::filesystem::path& file, std::vector<std::string>& errors)>;
    /// Registers a scene check by name; registering a name again replaces its check.
    static void RegisterSceneCheck(const std::string& name, SceneCheck check);
    /// The file a scene name or path stands for (which may be a plan), or empty when there is none.
    static std::filesystem::path SceneFile(const std::string& nameOrPath);
    /// The scene document the game builds for `nameOrPath` (a plan already expanded), in `out`;
    /// false after adding errors.
    static bool ReadScene(const std::string& nameOrPath, Json& out, std::vector<std::string>& errors);
    /// Builds the scene without running it and writes every object, component and field of it
    /// (templates and plans applied) into `out`; false after adding errors.
    static bool Expand(const std::string& nameOrPath, Json& out, std::vector<std::string>& errors);
    /// Drops the templates built so far, so that the next use reads their files again. Objects
    /// that still refer to an old template keep it.
    static void ForgetTemplates();

    /// Installs the scene builder into the engine and registers the core types.
    static void Install(Engine& engine);
};

}  // namespace platform
