/*
 * Reads, replaces and sets aside the save file, reporting failure through returned text or an
 * error argument instead of logging it. Read turns the bytes into a DataKS record and Write
 * serializes one back, so both need the same library name. KeepAside moves a file that Read
 * refused out of the way, which leaves its path free for a new save.
 */
#include "game/SaveFile.h"

#include <system_error>

#include "platform/core/BuildSettings.h"
#include "platform/core/Files.h"

namespace {

std::string Stamp(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

SaveFile::Loaded SaveFile::Read(const std::filesystem::path& file, std::string_view librarySimpleName) {
    const std::string where = "save file " + file.string();
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return {std::nullopt, where + ": cannot be read: " + ec.message()};
    // Checked before ReadFile, so an oversized file is never brought into memory. The limit itself
    // passes: 1048576 bytes are read, 1048577 are refused.
    if (size > kMaxBytes)
        return {std::nullopt, where + ": " + std::to_string(size) + " bytes, too large for a save file"};
    std::string error;
    auto bytes = platform::ReadFile(file, &error);
    if (!bytes) return {std::nullopt, where + ": " + error};
    auto record = DataKS::Deserialize(*bytes, librarySimpleName, &error);
    if (!record) return {std::nullopt, where + ": " + error};
    return {std::move(record), {}};
}

std::string SaveFile::Write(const std::filesystem::path& file, const DataKS& record,
                            std::string_view librarySimpleName) {
    return platform::WriteFileAtomic(file, record.Serialize(librarySimpleName));
}

std::optional<std::filesystem::path> SaveFile::KeepAside(const std::filesystem::path& file, std::time_t now,
                                                         std::string* error) {
    const std::string base = file.filename().string() + ".unreadable-" + Stamp(now);
    // The stamp has one-second resolution, so files set aside within the same second need the
    // counter. The bound ends the search with an error instead of looping forever.
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        std::filesystem::path aside = file;
        aside.replace_filename(attempt == 1 ? base : base + "-" + std::to_string(attempt));
        std::error_code ec;
        // A rename can silently replace an existing target, so the name is probed first.
        // symlink_status does not follow links, so a dangling link also counts as taken, and so
        // does a name whose status cannot be determined.
        if (std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found) continue;
        std::filesystem::rename(file, aside, ec);
        // The probe may have left ec set for the missing name; a successful rename clears it, so
        // this tests the rename alone.
        if (!ec) return aside;
        if (error) *error = "cannot rename " + file.string() + " to " + aside.string() + ": " + ec.message();
        return std::nullopt;
    }
    if (error) *error = "no free name beside " + file.string() + " to keep it under";
    return std::nullopt;
}

std::string SaveFile::LibraryName() {
    // Every save so far names this library; a build without the setting still reads them.
    return platform::BuildSettings::Current().Setting("saveLibraryName", "Assembly-CSharp");
}
