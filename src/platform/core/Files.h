#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Replaces `path` with `bytes` so that a crash leaves either the old file or the new one, never a
/// mix: a temporary file in the same folder, flushed to disk, then renamed over the old one.
/// Returns an empty string on success, otherwise what went wrong (the old file is then untouched).
std::string WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

/// The whole file, or nothing when it cannot be read; `error` (if given) then says why.
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace platform
