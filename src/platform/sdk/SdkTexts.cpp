/*
 * Loads the SDK's panel texts and pages from a content asset and looks them up by key. Load checks
 * the JSON and reports each problem with its path, but carries on, so one bad entry doesn't cost
 * the others. Get and Page find the asset by its fixed name on each call and fall back to the key.
 */
#include "platform/sdk/SdkTexts.h"

#include <nlohmann/json.hpp>

namespace platform {
namespace {

constexpr const char* kAssetName = "sdk-texts";

// Null when no asset of this name is registered; both lookups then use their fallback.
const SdkTexts* Find() { return AssetRegistry::Get().Find<SdkTexts>(kAssetName); }

void LoadTexts(const Json& j, SdkTexts& out, LoadContext& ctx, const std::string& path) {
    if (!j.is_object()) {
        ctx.Error(path, "expected an object of texts by key");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it->is_string()) {
            ctx.Error(path + "/" + it.key(), "expected a text");
            continue;
        }
        out.texts[it.key()] = it->get<std::string>();
    }
}

// Keeps whatever is valid. If the second of three paragraphs is a number, the first and third are
// kept and the error names paragraphs/1, the index in the source list.
void LoadPage(const Json& j, SdkPageText& page, LoadContext& ctx, const std::string& path) {
    if (!j.is_object()) {
        ctx.Error(path, "expected {\"title\": ..., \"paragraphs\": [...]}");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "title" && it.key() != "paragraphs")
            ctx.Error(path + "/" + it.key(), "unknown field of a page");
    if (auto t = j.find("title"); t != j.end()) {
        if (t->is_string()) page.title = t->get<std::string>();
        else ctx.Error(path + "/title", "expected a text");
    }
    auto ps = j.find("paragraphs");
    if (ps == j.end()) return;
    if (!ps->is_array()) {
        ctx.Error(path + "/paragraphs", "expected a list of texts");
        return;
    }
    for (size_t i = 0; i < ps->size(); ++i) {
        if ((*ps)[i].is_string()) page.paragraphs.push_back((*ps)[i].get<std::string>());
        else ctx.Error(path + "/paragraphs/" + std::to_string(i), "expected a text");
    }
}

}  // namespace

// Returns a copy, so the caller's text doesn't depend on the asset staying loaded.
std::string SdkTexts::Get(const std::string& key) {
    if (const SdkTexts* t = Find())
        if (auto it = t->texts.find(key); it != t->texts.end()) return it->second;
    return key;
}

SdkPageText SdkTexts::Page(const std::string& key) {
    if (const SdkTexts* t = Find())
        if (auto it = t->pages.find(key); it != t->pages.end()) return it->second;
    return {key, {}};
}

std::unique_ptr<Asset> SdkTexts::Load(const Json& j, LoadContext& ctx, const std::string& path) {
    auto out = std::make_unique<SdkTexts>();
    // Unknown fields are reported rather than ignored, so a misspelt "texts" shows up as an error
    // instead of as missing texts.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "type" && it.key() != "name" && it.key() != "texts" && it.key() != "pages")
            ctx.Error(path + "/" + it.key(), "unknown field of SdkTexts");
    if (auto t = j.find("texts"); t != j.end()) LoadTexts(*t, *out, ctx, path + "/texts");
    if (auto p = j.find("pages"); p != j.end()) {
        if (!p->is_object()) {
            ctx.Error(path + "/pages", "expected an object of pages by key");
        } else {
            for (auto it = p->begin(); it != p->end(); ++it)
                LoadPage(it.value(), out->pages[it.key()], ctx, path + "/pages/" + it.key());
        }
    }
    return out;
}

}  // namespace platform
