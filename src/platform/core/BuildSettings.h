#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

/// What content/build.json says: tags, layers, the scene build order, the version and the build
/// settings (save-file library name, cheat pass code, publisher channel default, ...).
struct BuildSettings {
    std::string version = "0.0.0";
    std::vector<std::string> tags;    ///< always holds "Untagged"
    std::vector<std::string> layers;  ///< index = layer number; always holds "Default" and "Ignore Raycast"
    std::vector<std::string> scenes;  ///< build order; index 0 is the boot scene
    nlohmann::json settings = nlohmann::json::object();

    /// The text setting `key`, or `fallback` when it is missing or not text.
    std::string Setting(const std::string& key, const std::string& fallback = {}) const;
    int LayerIndex(const std::string& name) const;  ///< -1 when unknown
    bool HasTag(const std::string& tag) const;
    int SceneIndex(const std::string& name) const;  ///< -1 when unknown

    /// Parses build.json; on failure returns the errors (file and JSON path) and leaves `out` alone.
    static std::vector<std::string> Load(const std::filesystem::path& file, BuildSettings& out);

    /// The settings in force. Defaults until the runner loads a file.
    static BuildSettings& Current();
};

}  // namespace platform
