/*
 * Keeps preferences as one JSON object in memory and mirrors it to disk. Accessors go through
 * Values(), which loads the file on first use or when FilePath() has changed; setters and deleters
 * then call Save(), which rewrites the whole file. An unreadable file is moved aside before
 * anything is written, and if that fails, changes live in memory only.
 */
#include "platform/core/Prefs.h"

#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

struct PrefsState {
    std::optional<nlohmann::json> values;
    std::filesystem::path loadedFrom;
    // The file could be neither read nor moved aside: writing would destroy it.
    bool blocked = false;
};

PrefsState& ThePrefs() {
    static PrefsState s;
    return s;
}

nlohmann::json& Values() {
    PrefsState& s = ThePrefs();
    std::filesystem::path file = Prefs::FilePath();
    // The cache counts only for the path it was loaded from, so a changed data folder leads to a
    // fresh load.
    if (s.values && s.loadedFrom == file) return *s.values;
    s.loadedFrom = file;
    s.values = nlohmann::json::object();
    s.blocked = false;
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link is not taken for a missing file and
    // goes on to the read below.
    if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) return *s.values;
    std::string err;
    auto j = ReadJsonFile(file, err, JsonRoot::Object, kMaxSettingsJsonBytes);
    if (j) {
        s.values = std::move(*j);
        return *s.values;
    }
    // Like the save file: what cannot be read is kept, never replaced by the next change.
    std::string asideError;
    if (auto aside = KeepAside(file, std::time(nullptr), &asideError)) {
        Log::Error("Preferences not read: " + err + "; kept aside as " + aside->string());
    } else {
        s.blocked = true;
        Log::Error("Preferences not read: " + err + "; it could not be kept aside (" + asideError +
                   "), so preferences are not saved");
    }
    return *s.values;
}

void Save() {
    if (ThePrefs().blocked) return;
    std::filesystem::path file = Prefs::FilePath();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // The replace handler swaps invalid UTF-8 in a stored string for U+FFFD; the default handler
    // would throw.
    std::string err =
        WriteFileAtomic(file, Values().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    if (!err.empty()) Log::Error("Preferences not saved: " + err);
}

}  // namespace

std::filesystem::path Prefs::FilePath() { return Application::persistentDataPath() / "prefs.json"; }

int Prefs::GetInt(const std::string& key, int fallback) {
    auto& v = Values();
    auto it = v.find(key);
    // A value of another type counts as absent: a stored 2.0 is a float, so the fallback is
    // returned.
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

// The next access loads again and clears blocked, so a file that could not be moved aside gets
// another try.
void Prefs::Reload() { ThePrefs().values.reset(); }

}  // namespace platform
