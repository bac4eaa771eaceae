#pragma once
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "game/DataKS.h"

/// The save file on disk: read as a DataKS record, replaced in one step, and, when it cannot be
/// read, renamed aside so that a new game never writes over what the player had.
class SaveFile {
public:
    /// Larger files are refused unread: a real save is well under a kilobyte.
    static constexpr std::uintmax_t kMaxBytes = std::uintmax_t{1} << 20;

    struct Loaded {
        std::optional<DataKS> record;
        std::string error;  ///< when there is no record: what is wrong, naming the file
    };
    /// Precondition: something exists at `file`.
    static Loaded Read(const std::filesystem::path& file, std::string_view librarySimpleName);

    /// Replaces `file` atomically (temporary file in the same folder, flushed, renamed over it).
    /// Empty on success, else what went wrong; the previous file is then untouched.
    static std::string Write(const std::filesystem::path& file, const DataKS& record,
                             std::string_view librarySimpleName);

    /// Renames `file` to a free name beside it, "<name>.unreadable-YYYYMMDD-HHMMSS" in local time
    /// (then "-2", "-3", ... when taken). The new path, or nothing with `error` set.
    static std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file, std::time_t now,
                                                          std::string* error = nullptr);

    /// The simple name of the library that defines DataKS: the build setting "saveLibraryName".
    static std::string LibraryName();
};
