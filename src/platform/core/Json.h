#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

using Json = nlohmann::json;

/// Deeper documents are refused: every reader of a document walks it recursively.
inline constexpr int kMaxJsonDepth = 1024;
/// Scenes, templates and asset lists.
inline constexpr std::uintmax_t kMaxContentJsonBytes = std::uintmax_t{32} << 20;
/// Settings, preferences, data-folder files and tool inputs.
inline constexpr std::uintmax_t kMaxSettingsJsonBytes = std::uintmax_t{1} << 20;
/// Sounds and images under the content folder.
inline constexpr std::uintmax_t kMaxAssetFileBytes = std::uintmax_t{64} << 20;

/// What a JSON document must hold at its top.
enum class JsonRoot { Any, Object };

/// Parses `text` and never throws. On failure returns nothing and sets `error` to
/// "WHERE: ..." naming the JSON path and position of the fault and what was expected
/// (malformed text, a number out of range for a double, nesting deeper than kMaxJsonDepth,
/// a top level of the wrong kind).
std::optional<Json> ParseJson(std::string_view text, const std::string& where, std::string& error,
                              JsonRoot root = JsonRoot::Any);

/// Reads a regular file of at most `maxBytes` and parses it as above; `error` then starts with the
/// file's path. The one way the program reads a JSON file.
std::optional<Json> ReadJsonFile(const std::filesystem::path& file, std::string& error,
                                 JsonRoot root = JsonRoot::Object, std::uintmax_t maxBytes = kMaxSettingsJsonBytes);

}  // namespace platform
