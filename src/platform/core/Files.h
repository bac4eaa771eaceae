#pragma once
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Called with the path of each file that was written or replaced completely. Where the file
/// system is held in memory (a browser page), the listener copies it to storage that lasts; on a
/// desktop the disk already holds it and there is none. One listener; an empty one removes it.
void SetFileChangeListener(std::function<void(const std::filesystem::path&)> listener);

/// Tells the listener (if any) that `path` changed. WriteFileAtomic calls it itself; code that
/// writes a file by other means calls it once the bytes are flushed.
void NoteFileChanged(const std::filesystem::path& path);

/// Files larger than this are refused unless the caller allows more.
inline constexpr std::uintmax_t kDefaultMaxFileBytes = std::uintmax_t{256} << 20;

/// Replaces `path` with `bytes` so that a crash leaves either the old file or the new one, never a
/// mix: a temporary file in the same folder, flushed to disk, then renamed over the old one.
/// Only a new path or an existing writable regular file is replaced (never a folder, device, FIFO
/// or read-only file). Returns an empty string on success, otherwise what went wrong with the path
/// and the system's reason (the old file is then untouched).
std::string WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

/// The whole file, or nothing when it cannot be read; `error` (if given) then says why. Only
/// regular files of at most `maxBytes` are read: folders, FIFOs and devices are refused unopened
/// (so reading never blocks), and the limit is stated in the message.
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error = nullptr,
                                    std::uintmax_t maxBytes = kDefaultMaxFileBytes);

/// Empty when `path` is a regular file (or a link to one), else what it is instead, naming it.
std::string CheckRegularFile(const std::filesystem::path& path);

/// Renames `file` to a free name beside it, "<name>.unreadable-YYYYMMDD-HHMMSS" in local time (then
/// "-2", "-3", ... when taken), so that what cannot be read is never written over. The new path,
/// or nothing with `error` set.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file, std::time_t now,
                                               std::string* error = nullptr);

/// "512 bytes", "16 MiB": a size for messages.
std::string SizeText(std::uintmax_t bytes);

/// The entries of `folder`, sorted. When `recursive`, subfolders are walked instead of listed.
/// Entries that are not regular files are listed too, so that a caller can name them (see
/// CheckRegularFile) instead of skipping them in silence. Folders that cannot be read are named in
/// `errors`; the walk goes on.
std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& folder, bool recursive,
                                             std::vector<std::string>& errors);

}  // namespace platform
