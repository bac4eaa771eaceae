/*
 * Reads the build file into a BuildSettings and answers lookups by name on it. Load parses into a
 * local value and gathers every complaint about the fields, then replaces the caller's settings
 * only when there were none. Tags are looked up by name, while layers and scenes are numbered by
 * their position in the list, so their order matters.
 */
#include "platform/core/BuildSettings.h"

#include <algorithm>

#include "platform/core/Json.h"

namespace platform {
namespace {

BuildSettings Defaults() {
    BuildSettings b;
    b.tags = {"Untagged"};
    b.layers = {"Default", "TransparentFX", "Ignore Raycast", "Water", "UI"};
    return b;
}

void EnsureBuiltIns(BuildSettings& b) {
    // Putting it in front shifts the other tags, which does no harm because HasTag only searches
    // by name. {"Enemy"} becomes {"Untagged", "Enemy"}.
    if (!b.HasTag("Untagged")) b.tags.insert(b.tags.begin(), "Untagged");
    // Only an empty list is filled in. A list with entries keeps its order, and so its layer
    // numbers.
    if (b.layers.empty()) b.layers = Defaults().layers;
}

std::vector<std::string> StringList(const nlohmann::json& j, const std::string& key, const std::string& file,
                                    std::vector<std::string>& errors) {
    std::vector<std::string> out;
    if (!j.contains(key)) return out;
    const auto& v = j.at(key);
    if (!v.is_array()) {
        errors.push_back(file + ": /" + key + ": expected a list of texts");
        return out;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_string()) {
            errors.push_back(file + ": /" + key + "/" + std::to_string(i) + ": expected a text");
            // Skipping moves later entries down a place, but the error just added makes Load
            // discard the whole result.
            continue;
        }
        out.push_back(v[i].get<std::string>());
    }
    return out;
}

}  // namespace

std::string BuildSettings::Setting(const std::string& key, const std::string& fallback) const {
    auto it = settings.find(key);
    // A setting of another type, such as the number 5, also gives the fallback and is not
    // converted.
    if (it == settings.end() || !it->is_string()) return fallback;
    return it->get<std::string>();
}

int BuildSettings::LayerIndex(const std::string& name) const {
    auto it = std::find(layers.begin(), layers.end(), name);
    return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
}

bool BuildSettings::HasTag(const std::string& tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

int BuildSettings::SceneIndex(const std::string& name) const {
    auto it = std::find(scenes.begin(), scenes.end(), name);
    return it == scenes.end() ? -1 : static_cast<int>(it - scenes.begin());
}

std::vector<std::string> BuildSettings::Load(const std::filesystem::path& file, BuildSettings& out) {
    std::vector<std::string> errors;
    std::string f = file.string();
    std::string error;
    auto doc = ReadJsonFile(file, error, JsonRoot::Object, kMaxSettingsJsonBytes);
    if (!doc) return {error};
    const Json& j = *doc;
    BuildSettings b;
    if (j.contains("version")) {
        if (j.at("version").is_string()) b.version = j.at("version").get<std::string>();
        else errors.push_back(f + ": /version: expected a text");
    }
    b.tags = StringList(j, "tags", f, errors);
    b.layers = StringList(j, "layers", f, errors);
    b.scenes = StringList(j, "scenes", f, errors);
    if (j.contains("settings")) {
        if (j.at("settings").is_object()) b.settings = j.at("settings");
        else errors.push_back(f + ": /settings: expected an object");
    }
    if (b.layers.size() > 32) errors.push_back(f + ": /layers: at most 32 layers");
    // From here on nothing can fail, so `out` is never left half changed.
    if (!errors.empty()) return errors;
    EnsureBuiltIns(b);
    out = std::move(b);
    return {};
}

// Callers get a mutable reference, and Load changes these settings only when they are passed as
// its `out`.
BuildSettings& BuildSettings::Current() {
    static BuildSettings current = Defaults();
    return current;
}

}  // namespace platform
