#pragma once
#include <filesystem>
#include <string>

namespace platform {

/// The key-value preference store: integers and texts in one JSON file ("prefs.json") in the
/// persistent data folder. Every change is written at once, atomically.
class Prefs {
public:
    static int GetInt(const std::string& key, int fallback = 0);
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key, const std::string& fallback = {});
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    /// Forgets what is in memory so the next call reads the file of the current data folder.
    static void Reload();
    static std::filesystem::path FilePath();
};

}  // namespace platform
