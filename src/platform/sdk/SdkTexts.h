#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"

namespace platform {

/// A page of the SDK (user agreement, privacy policy, more games): a title and its paragraphs.
struct SdkPageText {
    std::string title;
    std::vector<std::string> paragraphs;
};

/// The texts the local SDK shows on its panels, from content:
///   {"type": "SdkTexts", "name": "sdk-texts",
///    "texts": {"rewarded.badge": "AD", ...},
///    "pages": {"agreement": {"title": "...", "paragraphs": ["...", ...]}, ...}}
class SdkTexts : public Asset {
public:
    std::map<std::string, std::string> texts;
    std::map<std::string, SdkPageText> pages;

    /// The text under `key`; `key` itself when content has none (so a gap shows, not a blank).
    static std::string Get(const std::string& key);
    /// The page under `key`; a page titled `key` with no paragraphs when content has none.
    static SdkPageText Page(const std::string& key);

    static std::unique_ptr<Asset> Load(const Json& j, LoadContext& ctx, const std::string& path);
};

}  // namespace platform
