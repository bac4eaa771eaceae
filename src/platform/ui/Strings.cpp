/*
 * Looks up player texts in the language tables held by the asset registry, searching them afresh
 * on each call. The current language and an epoch sit in one process-wide state that changes
 * together, so a reader that remembers the epoch can tell when its text is out of date. Choose and
 * SystemLanguage only work out a language; it becomes current through SetLanguage. Load reports
 * faults to the context and still returns a table with whatever could be read.
 */
#include "platform/ui/Strings.h"

#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/core/ProcessState.h"

namespace platform {
namespace {

constexpr const char* kFallback = "en";

struct State {
    std::string language = kFallback;
    // Starts at 1, so a label whose remembered epoch is still 0 looks its text up the first time.
    uint64_t epoch = 1;
};

State& TheStrings() {
    static State s;
    // The static's initialiser runs once, so repeated calls register a single reset hook.
    static const bool registered = [] {
        OnProcessReset([] {
            TheStrings().language = kFallback;
            // Counts on instead of going back to 1, which a label might remember from before the
            // reset.
            ++TheStrings().epoch;
        });
        return true;
    }();
    (void)registered;
    return s;
}

// Tables of the same language are not merged: the first in the registry's order is used.
const Strings* Table(const std::string& language) {
    for (const Strings* t : AssetRegistry::Get().All<Strings>())
        if (t->language == language) return t;
    return nullptr;
}

// Null means no table or no such key. An empty text counts as found, so Get returns it without
// falling back. The pointer leads into the table's own map.
const std::string* Lookup(const std::string& language, const std::string& key) {
    const Strings* t = Table(language);
    if (!t) return nullptr;
    auto it = t->texts.find(key);
    return it == t->texts.end() ? nullptr : &it->second;
}

bool Contains(const std::vector<std::string>& list, const std::string& v) {
    for (const auto& e : list)
        if (e == v) return true;
    return false;
}

// "zh_CN.UTF-8" and "zh-Hans" are both Chinese to us; the region does not pick a table.
std::string LanguagePart(const std::string& locale) {
    // Without a separator `end` is npos and substr keeps the whole string, so "de" stays "de".
    size_t end = locale.find_first_of("_-.@");
    std::string lang = locale.substr(0, end);
    for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lang == "c" || lang == "posix" ? std::string() : lang;
}

}  // namespace

void Strings::SetLanguage(const std::string& language) {
    if (TheStrings().language == language) return;
    TheStrings().language = language;
    ++TheStrings().epoch;
}

const std::string& Strings::Language() { return TheStrings().language; }

uint64_t Strings::epoch() { return TheStrings().epoch; }

std::string Strings::Get(const std::string& key) {
    if (const std::string* t = Lookup(TheStrings().language, key)) return *t;
    if (const std::string* t = Lookup(kFallback, key)) return *t;
    return key;
}

bool Strings::Has(const std::string& key, const std::string& language) { return Lookup(language, key) != nullptr; }

std::vector<std::string> Strings::Languages() {
    std::vector<std::string> out;
    for (const Strings* t : AssetRegistry::Get().All<Strings>())
        if (!Contains(out, t->language)) out.push_back(t->language);
    return out;
}

std::vector<std::string> Strings::Keys(const std::string& language) {
    std::vector<std::string> out;
    if (const Strings* t = Table(language))
        for (const auto& [key, text] : t->texts) out.push_back(key);
    return out;
}

std::string Strings::Choose(const std::string& requested, const std::string& saved, const std::string& locale,
                            const std::vector<std::string>& available) {
    // The order is the priority. Only the locale is cut down to its language, so the other two
    // must match a table's code exactly, case included.
    for (const std::string& wish : {requested, saved, LanguagePart(locale)})
        if (!wish.empty() && Contains(available, wish)) return wish;
    // Returned even when `available` does not list it.
    return kFallback;
}

std::string Strings::SystemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // The first variable that is not empty decides, even when it is "C" and the result is
        // empty; later ones are then not read.
        if (v && *v) return LanguagePart(v);
    }
    return {};
}

std::unique_ptr<Asset> Strings::Load(const Json& j, LoadContext& ctx, const std::string& path) {
    auto out = std::make_unique<Strings>();
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "type" && it.key() != "name" && it.key() != "language" && it.key() != "texts")
            ctx.Error(path + "/" + it.key(), "unknown field of Strings");
    auto lang = j.find("language");
    // The language stays empty after this error, and loading goes on so that faults in the texts
    // are reported too.
    if (lang == j.end() || !lang->is_string() || lang->get<std::string>().empty())
        ctx.Error(path + "/language", "expected the language's code, such as \"en\"");
    else out->language = lang->get<std::string>();
    auto texts = j.find("texts");
    if (texts == j.end() || !texts->is_object()) {
        ctx.Error(path + "/texts", "expected an object of texts by key");
        return out;
    }
    for (auto it = texts->begin(); it != texts->end(); ++it) {
        if (it->is_string()) out->texts[it.key()] = it->get<std::string>();
        else ctx.Error(path + "/texts/" + it.key(), "expected a text");
    }
    return out;
}

}  // namespace platform
