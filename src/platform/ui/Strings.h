#pragma once
#include <fmt/format.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"

namespace platform {

/// One language's player-visible texts, from content:
///   {"type": "Strings", "name": "strings-en", "language": "en", "texts": {"menu.start": "START", ...}}
/// Texts are UTF-8; a text used with arguments names them "{0}", "{1}", ...
class Strings : public Asset {
public:
    /// The preference (a text) that keeps the player's choice of language.
    static constexpr const char* kPreferenceKey = "language";

    std::string language;
    std::map<std::string, std::string> texts;

    /// The language every lookup uses ("en" until set). A language without a table is kept (its
    /// lookups fall back), so a typo in a setting shows English instead of nothing.
    static void SetLanguage(const std::string& language);
    static const std::string& Language();
    /// Bumped on every change of language, so that labels know to look their text up again.
    static uint64_t epoch();

    /// The text under `key` in the current language; else the English one; else `key` itself (so a
    /// gap shows on screen instead of a blank).
    static std::string Get(const std::string& key);
    /// Whether `language`'s own table has `key` (its fallback does not count).
    static bool Has(const std::string& key, const std::string& language);
    /// The loaded tables' languages.
    static std::vector<std::string> Languages();
    /// All keys of one language's table (empty when it has none).
    static std::vector<std::string> Keys(const std::string& language);

    /// `Get(key)` with "{0}", "{1}", ... replaced by the arguments in fmt's default formatting. A
    /// broken pattern in content is shown as it is rather than throwing.
    template <class... Args>
    static std::string Format(const std::string& key, const Args&... args) {
        std::string pattern = Get(key);
        try {
            return fmt::format(fmt::runtime(pattern), args...);
        } catch (const fmt::format_error&) {
            return pattern;
        }
    }

    /// The language the player gets: `requested` (the command line) when it names a table, else
    /// `saved` (the setting), else the system locale's language (such as "zh" of "zh_CN.UTF-8"),
    /// else "en". `available` lists the tables.
    static std::string Choose(const std::string& requested, const std::string& saved, const std::string& locale,
                              const std::vector<std::string>& available);
    /// The language part of the environment's locale (LC_ALL, LC_MESSAGES, LANG); "" when unset or "C".
    static std::string SystemLanguage();

    static std::unique_ptr<Asset> Load(const Json& j, LoadContext& ctx, const std::string& path);
};

}  // namespace platform
