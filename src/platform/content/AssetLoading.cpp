#include "platform/content/AssetLoading.h"

#include "platform/content/ContentState.h"
#include "platform/content/ReferenceResolver.h"
#include "platform/core/Files.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// Adds the asset and returns the number of its definition.
int AddAsset(const std::string& name, std::unique_ptr<Asset> asset, const std::string& where) {
    ContentState& s = ContentS();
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
        auto it = ContentS().jsonLoaders.find(a["type"].get<std::string>());
        if (it == ContentS().jsonLoaders.end()) {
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

}  // namespace

void LoadAssetFolder(const fs::path& root, std::vector<std::string>& errors, bool jsonToo) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return;
    std::vector<fs::path> files;
    for (auto& f : ListFiles(root, true, errors)) {
        bool wanted = (jsonToo && f.extension() == ".json") || ContentS().fileLoaders.count(f.extension().string());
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
        auto it = ContentS().fileLoaders.find(f.extension().string());
        if (it == ContentS().fileLoaders.end()) continue;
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
        if (ContentS().replaced.count(r.definition)) continue;
        BuildContext ctx;
        ctx.file = r.file;
        ResolveReference(r.ref, ctx);
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
    }
}

}  // namespace platform
