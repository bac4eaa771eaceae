/*
 * Keeps a second game off a data folder with a non-blocking flock on a file inside it. Acquire
 * opens the file, tries the lock and, once it has it, writes its process id there for a later run
 * to read through HolderOf. The open descriptor is the lock, so it stays open until the
 * destructor.
 */
#include "app/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {
namespace {

// A file holding "4711" and a newline gives "process 4711". An empty one, as when the holder has
// not written its id yet, gives "another process".
std::string HolderOf(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return "another process";
    std::string pid(text, static_cast<size_t>(n));
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    return "process " + pid;
}

}  // namespace

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::string DataDirLock::Acquire(const std::filesystem::path& dir, std::string& warning) {
    const std::filesystem::path file = dir / kFileName;
    // Opened without truncating, since the text may belong to a current holder. Close-on-exec
    // keeps a started program from inheriting the lock, and a symbolic link is refused.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        warning = "the data folder " + dir.string() + " cannot be locked (" + file.string() + ": " +
                  std::strerror(errno) + "); a second game on it would not be noticed";
        return {};
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Copied at once, because the calls that build the message may change errno.
        const int why = errno;
        std::string error = why == EWOULDBLOCK ? "the data folder " + dir.string() + " is in use by " + HolderOf(fd) +
                                                     " (its lock file " + file.string() +
                                                     "); close that game first, or name another folder with --data-dir"
                                               : "the data folder " + dir.string() + " cannot be locked (" +
                                                     file.string() + ": " + std::strerror(why) + ")";
        ::close(fd);
        return error;
    }
    // Ours now, whatever an earlier holder that ended without a word left in it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
        warning = "the lock file " + file.string() + " does not say which process holds it: " + std::strerror(errno);
    fd_ = fd;
    return {};
}

}  // namespace app
