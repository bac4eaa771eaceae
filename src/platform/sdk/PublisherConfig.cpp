/*
 * Turns the SDK's JSON configuration into typed settings, and the built-in settings into JSON for
 * a first run. FromJson starts from the defaults and lets a Reader overwrite only what passes its
 * checks, collecting a message for what does not. Current keeps the parsed result together with
 * PublisherCore's generation number, and parses again when that number has moved or Forget was
 * called.
 */
#include "platform/sdk/PublisherConfig.h"

#include <algorithm>
#include <optional>

#include "platform/core/Log.h"
#include "platform/sdk/PublisherCore.h"

namespace platform {
namespace {

// Reads single values out of JSON objects. The reading methods leave `out` untouched when the key
// is missing or its value is bad, so callers put the default there first. `errors` is the caller's
// list and must outlive the reader.
struct Reader {
    std::vector<std::string>& errors;

    void Error(const std::string& path, const std::string& what) { errors.push_back(path + ": " + what); }

    // True only when a value was taken; false covers both a missing key and a wrong type, and only
    // the latter adds an error.
    bool Bool(const Json& j, const char* key, const std::string& path, bool& out) {
        auto it = j.find(key);
        if (it == j.end()) return false;
        if (!it->is_boolean()) {
            Error(path + "/" + key, "expected true or false");
            return false;
        }
        out = it->get<bool>();
        return true;
    }

    void Int(const Json& j, const char* key, const std::string& path, int& out, int min, int max) {
        auto it = j.find(key);
        if (it == j.end()) return;
        // The range is tested on 64 bits before the cast, so 5000000000 is reported rather than
        // cut down to some other int. A number written as 3.0 is a float to the JSON library and
        // is refused too.
        if (!it->is_number_integer() || it->get<int64_t>() < min || it->get<int64_t>() > max) {
            Error(path + "/" + key,
                  "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
            return;
        }
        out = static_cast<int>(it->get<int64_t>());
    }

    template <class E>
    void Enum(const Json& j, const char* key, const std::string& path, E& out,
              const std::vector<std::pair<const char*, E>>& names) {
        auto it = j.find(key);
        if (it == j.end()) return;
        // Collects the names passed over so far; when no name matches, it holds the complete list
        // for the error message.
        std::string list;
        for (const auto& [name, value] : names) {
            if (it->is_string() && it->get<std::string>() == name) {
                out = value;
                return;
            }
            list += std::string(list.empty() ? "" : ", ") + "\"" + name + "\"";
        }
        Error(path + "/" + key, "expected one of " + list);
    }

    void Levels(const Json& j, const std::string& path, std::vector<int>& out) {
        auto it = j.find("levels");
        if (it == j.end()) return;
        if (!it->is_array()) {
            Error(path + "/levels", "expected a list of level indices (0 is the first level)");
            return;
        }
        // Filled apart from `out` so that the list is taken whole or not at all: [2, -1, 5]
        // reports /levels/1 and keeps the previous list.
        std::vector<int> levels;
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& v = (*it)[i];
            if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 1000000) {
                Error(path + "/levels/" + std::to_string(i), "expected a level index from 0 to 1000000");
                return;
            }
            levels.push_back(static_cast<int>(v.get<int64_t>()));
        }
        out = std::move(levels);
    }

    // Only reports the extra keys, such as misspelt ones; the known keys beside them are still
    // read.
    void Unknown(const Json& j, const std::string& path, std::initializer_list<const char*> known) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
                Error(path + "/" + it.key(), "unknown key");
    }

    // `p` arrives as the base and returns with just the valid keys changed. For example {"ready":
    // false} over the built-in "level_win" keeps it a plaque starting at level 1.
    AdPosition Position(const Json& j, const std::string& path, AdPosition p) {
        if (!j.is_object()) {
            Error(path, "expected an object");
            return p;
        }
        Unknown(j, path, {"kind", "ready", "result", "enabled", "fromLevel", "every", "levels"});
        Enum(j, "kind", path, p.kind,
             {{"rewarded", AdKind::Rewarded},
              {"plaque", AdKind::Plaque},
              {"banner", AdKind::Banner},
              {"native", AdKind::Native}});
        Bool(j, "ready", path, p.ready);
        Enum(j, "result", path, p.result,
             {{"Success", AdResult::Success}, {"Failed", AdResult::Failed}, {"NotReady", AdResult::NotReady}});
        Bool(j, "enabled", path, p.enabled);
        Int(j, "fromLevel", path, p.fromLevel, 0, 1000000);
        Int(j, "every", path, p.every, 1, 1000000);
        Levels(j, path, p.levels);
        return p;
    }
};

AdPosition Kind(AdKind kind) {
    AdPosition p;
    p.kind = kind;
    return p;
}

std::map<std::string, AdPosition> DefaultPositions() {
    std::map<std::string, AdPosition> m;
    for (const char* key : {"level_win_mfzs", "fast_mfzs", "box_mfzs", "item_mfzs", "out_mfzs"})
        m[key] = Kind(AdKind::Rewarded);
    AdPosition win = Kind(AdKind::Plaque);
    // Levels are 0-based, so the first level gets no plaque here.
    win.fromLevel = 1;
    m["level_win"] = win;
    AdPosition fail = Kind(AdKind::Plaque);
    fail.fromLevel = 1;
    m["level_fail"] = fail;
    m["exit_game"] = Kind(AdKind::Plaque);
    m["banner"] = Kind(AdKind::Banner);
    m["mini_video"] = Kind(AdKind::Native);
    m["load_msg"] = Kind(AdKind::Native);
    return m;
}

Json PositionJson(const AdPosition& p) {
    Json j = {{"kind", ToString(p.kind)}, {"ready", p.ready}};
    // Writes only the keys that matter for the kind. `levels` is left out, which loses nothing for
    // the built-in positions because none of them has a list.
    if (p.kind == AdKind::Rewarded) j["result"] = ToString(p.result);
    if (p.kind == AdKind::Plaque) {
        j["enabled"] = p.enabled;
        j["fromLevel"] = p.fromLevel;
        j["every"] = p.every;
    }
    return j;
}

// An empty `config` means nothing has been parsed yet; `generation` is the file read that `config`
// was parsed from.
struct Cache {
    std::optional<PublisherConfig> config;
    uint64_t generation = 0;
};

Cache& State() {
    static Cache c;
    return c;
}

}  // namespace

const char* ToString(AdKind kind) {
    switch (kind) {
        case AdKind::Rewarded: return "rewarded";
        case AdKind::Plaque: return "plaque";
        case AdKind::Banner: return "banner";
        case AdKind::Native: return "native";
    }
    return "?";
}

bool AdPosition::EnabledFor(int level) const {
    if (!enabled || level < 0) return false;
    // A list replaces `fromLevel` and `every` altogether, while an empty list counts as no list.
    if (!levels.empty()) return std::find(levels.begin(), levels.end(), level) != levels.end();
    // With fromLevel 1 and every 3, levels 1, 4 and 7 pass and level 0 does not. `every` must not
    // be 0, or the remainder is undefined; the reader accepts nothing below 1.
    return level >= fromLevel && (level - fromLevel) % every == 0;
}

const AdPosition& PublisherConfig::Position(const std::string& key) const {
    auto it = positions.find(key);
    // The reference points into this configuration, so it must not be kept after the configuration
    // is replaced.
    return it == positions.end() ? fallback : it->second;
}

PublisherConfig PublisherConfig::FromJson(const Json& j, std::vector<std::string>& errors) {
    PublisherConfig c;
    c.positions = DefaultPositions();
    Reader r{errors};
    if (!j.is_object()) {
        r.Error("", "expected an object");
        return c;
    }
    r.Unknown(j, "", {"channel", "ads", "payment"});
    if (auto ads = j.find("ads"); ads != j.end()) {
        if (!ads->is_object()) {
            r.Error("/ads", "expected an object");
        } else {
            r.Unknown(*ads, "/ads", {"videoSeconds", "default", "positions"});
            // Int works on whole numbers, so the default goes through an int and comes back
            // unchanged if the key is missing or bad.
            int seconds = static_cast<int>(c.videoSeconds);
            r.Int(*ads, "videoSeconds", "/ads", seconds, 0, 600);
            c.videoSeconds = static_cast<float>(seconds);
            // Must come before the positions are read, because keys without a built-in entry start
            // from this fallback.
            if (auto d = ads->find("default"); d != ads->end()) c.fallback = r.Position(*d, "/ads/default", c.fallback);
            if (auto ps = ads->find("positions"); ps != ads->end()) {
                if (!ps->is_object()) {
                    r.Error("/ads/positions", "expected an object of position keys");
                } else {
                    for (auto it = ps->begin(); it != ps->end(); ++it) {
                        auto known = c.positions.find(it.key());
                        // A built-in key starts from its own defaults, so the file's "default"
                        // does not affect it.
                        AdPosition base = known == c.positions.end() ? c.fallback : known->second;
                        c.positions[it.key()] = r.Position(it.value(), "/ads/positions/" + it.key(), base);
                    }
                }
            }
        }
    }
    if (auto pay = j.find("payment"); pay != j.end()) {
        if (!pay->is_object()) {
            r.Error("/payment", "expected an object");
        } else {
            r.Unknown(*pay, "/payment", {"exitDialog"});
            r.Bool(*pay, "exitDialog", "/payment", c.exitDialog);
        }
    }
    return c;
}

Json PublisherConfig::Defaults() {
    PublisherConfig c;
    c.positions = DefaultPositions();
    Json positions = Json::object();
    for (const auto& [key, p] : c.positions) positions[key] = PositionJson(p);
    return {{"ads",
             {{"videoSeconds", static_cast<int>(c.videoSeconds)},
              {"default", PositionJson(c.fallback)},
              {"positions", positions}}},
            {"payment", {{"exitDialog", c.exitDialog}}}};
}

const PublisherConfig& PublisherConfig::Current() {
    Cache& s = State();
    const Json& source = PublisherCore::Configuration();
    // Asked for after the object, so the number belongs to the read that `source` came from.
    const uint64_t generation = PublisherCore::ConfigurationGeneration();
    if (!s.config || s.generation != generation) {
        std::vector<std::string> errors;
        s.config = FromJson(source, errors);
        s.generation = generation;
        // Errors are logged only on a fresh parse, which keeps frequent callers from repeating
        // them.
        for (const auto& e : errors)
            Log::Error("Publisher SDK configuration " + PublisherCore::ConfigFilePath().string() + ": " + e +
                       "; using the default");
    }
    return *s.config;
}

// Drops the parsed copy only. PublisherCore keeps its JSON, so the next Current parses the same
// content and logs its errors again.
void PublisherConfig::Forget() { State().config.reset(); }

}  // namespace platform
