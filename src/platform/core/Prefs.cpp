#include "platform/core/Prefs.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

struct PrefsState {
    std::optional<nlohmann::json> values;
    std::filesystem::path loadedFrom;
};

PrefsState& State() {
    static PrefsState s;
    return s;
}

nlohmann::json& Values() {
    PrefsState& s = State();
    std::filesystem::path file = Prefs::FilePath();
    if (s.values && s.loadedFrom == file) return *s.values;
    s.loadedFrom = file;
    s.values = nlohmann::json::object();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return *s.values;
    std::string err;
    auto text = ReadFile(file, &err);
    if (!text) {
        Log::Error("Preferences not read: " + err);
        return *s.values;
    }
    try {
        auto j = nlohmann::json::parse(*text);
        if (j.is_object()) s.values = std::move(j);
        else Log::Error("Preferences not read: " + file.string() + ": expected an object");
    } catch (const nlohmann::json::parse_error& e) {
        Log::Error("Preferences not read: " + file.string() + ": " + e.what());
    }
    return *s.values;
}

void Save() {
    std::filesystem::path file = Prefs::FilePath();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string err = WriteFileAtomic(file, Values().dump(2) + "\n");
    if (!err.empty()) Log::Error("Preferences not saved: " + err);
}

}  // namespace

std::filesystem::path Prefs::FilePath() { return Application::persistentDataPath() / "prefs.json"; }

int Prefs::GetInt(const std::string& key, int fallback) {
    auto& v = Values();
    auto it = v.find(key);
    return it != v.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

void Prefs::SetInt(const std::string& key, int value) {
    Values()[key] = value;
    Save();
}

std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
    auto& v = Values();
    auto it = v.find(key);
    return it != v.end() && it->is_string() ? it->get<std::string>() : fallback;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    Values()[key] = value;
    Save();
}

bool Prefs::HasKey(const std::string& key) { return Values().contains(key); }

void Prefs::DeleteKey(const std::string& key) {
    Values().erase(key);
    Save();
}

void Prefs::DeleteAll() {
    Values() = nlohmann::json::object();
    Save();
}

void Prefs::Reload() { State().values.reset(); }

}  // namespace platform
