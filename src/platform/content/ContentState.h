#pragma once
// What the content module's files share: the loaded state and the context of one file's build.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/content/Content.h"
#include "platform/core/Json.h"

namespace platform {

struct ContentState {
    std::filesystem::path content = "content";
    std::filesystem::path generated = "build/default/generated";
    std::map<std::string, JsonAssetLoader> jsonLoaders;
    std::map<std::string, FileAssetLoader> fileLoaders;
    std::map<std::string, SceneExpander> sceneSources;  // by folder under content/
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

ContentState& ContentS();

/// Everything one file's build needs: ids, the roots it made, the scene it builds into.
class BuildContext : public LoadContext {
public:
    Scene* scene = nullptr;
    std::map<std::string, Object*> ids;
    std::vector<Ref<GameObject>> roots;
    int depth = 0;  // of the object being built; 1 for a root
};

/// The library's message without its "[json.exception.type_error.302] " tag.
std::string Reason(const std::exception& e);

/// A reader that trips over a value it did not expect must not take the program down: the fault
/// becomes a content error at the place being read, like every other.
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

std::optional<Json> ParseFile(const std::filesystem::path& file, std::vector<std::string>& errors);

}  // namespace platform
