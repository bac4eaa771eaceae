#pragma once
#include <filesystem>
#include <string>

namespace app {

/// One running game per data folder: an advisory lock on the file "skewer.lock" in it, which
/// holds the holder's process id for the message a second run gives. The lock ends with its
/// process, so a file left behind by a run that crashed is simply taken over.
class DataDirLock {
public:
    DataDirLock() = default;
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;
    ~DataDirLock();

    /// The lock file's name inside a data folder.
    static constexpr const char* kFileName = "skewer.lock";

    /// Takes the lock on `dir` (an existing folder). Empty when this run holds it now, or when the
    /// folder cannot hold a lock file at all (then `warning` says so and the run goes on unlocked);
    /// otherwise what holds it, to be told to the player.
    std::string Acquire(const std::filesystem::path& dir, std::string& warning);

private:
    int fd_ = -1;
};

}  // namespace app
