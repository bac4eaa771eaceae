/*
 * Checks, reads, lists, renames and replaces files on a POSIX system, reporting failures as text
 * instead of throwing them from its own code. A write goes through a fixed chain: the destination
 * is checked, a temporary file beside it is filled and flushed, and a rename puts it in place.
 * Reading opens first and then judges the open descriptor, so type and size belong to the file
 * whose bytes are returned. Replacing a file and setting one aside both end by telling a single
 * process-wide listener, which must be installed beforehand to hear of them.
 */
#include "platform/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {
namespace fs = std::filesystem;
namespace {

// The default argument reads errno at the call, before the string building here can disturb it.
// Callers must therefore build the message before any clean-up call such as close.
std::string Errno(std::string_view what, const fs::path& p, int err = errno) {
    return std::string(what) + " " + p.string() + ": " + std::strerror(err);
}

// One write may take only part of the bytes: if 4096 of 10000 are accepted, the view shrinks to
// the remaining 5904 and the loop goes on. On false, errno holds the reason.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes sets no errno, so one is supplied; otherwise the caller would
        // report a stale reason.
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string NotAFile(mode_t mode) { return std::string("is not a file (it is ") + KindOf(mode) + ")"; }

std::string NotAFile(const fs::path& p, mode_t mode) { return p.string() + " " + NotAFile(mode); }

// Refuses what a rename must never replace; a missing path is fine (it will be created).
std::string CheckDestination(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return {};
        return Errno("cannot write", path);
    }
    if (!S_ISREG(st.st_mode)) return "cannot write " + path.string() + ": it " + NotAFile(st.st_mode);
    // The mode bits as well: the superuser passes access() for any file, but a file marked
    // read-only is the owner saying it must not change.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return "cannot write " + path.string() + ": the file is read-only";
    if (::access(path.c_str(), W_OK) != 0) return Errno("cannot write", path);
    return {};
}

// A fresh name beside `path`; O_EXCL so that nothing already there (a link planted under the
// name, a file of another run) is ever opened.
int CreateTemporary(const fs::path& path, fs::path& tmp, std::string& error) {
    // For "a.json" in process 42 the names tried are "a.json.tmp-42", "a.json.tmp-42-1" and so on.
    // Only a name already taken leads to another attempt; other errors would recur under the next
    // name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = path;
        tmp += ".tmp-" + std::to_string(::getpid()) + (attempt ? "-" + std::to_string(attempt) : "");
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    error = Errno("cannot create", tmp);
    return -1;
}

// Without this, replacing a file would reset its permissions to those of the new temporary. When
// `path` does not exist yet, the creation mode stays. The mask drops the file type bits from
// st_mode.
void KeepMode(int fd, const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
}

// Built on first use, so a listener can be set even while other static objects are being
// initialised.
std::function<void(const fs::path&)>& ChangeListener() {
    static std::function<void(const fs::path&)> listener;
    return listener;
}

// `error` arrives fully built, so closing and unlinking cannot change the reason it gives. Pass -1
// once the descriptor has been closed: its number may already belong to another file.
std::string Fail(std::string error, int fd, const fs::path& tmp) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    return error;
}

}  // namespace

void SetFileChangeListener(std::function<void(const fs::path&)> listener) { ChangeListener() = std::move(listener); }

void NoteFileChanged(const fs::path& path) {
    if (ChangeListener()) ChangeListener()(path);
}

std::string CheckRegularFile(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Errno("cannot read", path);
    return S_ISREG(st.st_mode) ? std::string() : NotAFile(path, st.st_mode);
}

std::optional<fs::path> KeepAside(const fs::path& file, std::time_t now, std::string* error) {
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.filename().string() + ".unreadable-" + stamp;
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        fs::path aside = file;
        aside.replace_filename(attempt == 1 ? base : base + "-" + std::to_string(attempt));
        std::error_code ec;
        // Looks at the entry itself without following links, so even a dangling link counts as a
        // taken name.
        if (fs::symlink_status(aside, ec).type() != fs::file_type::not_found) continue;
        fs::rename(file, aside, ec);
        if (!ec) {
            NoteFileChanged(aside);
            return aside;
        }
        if (error) *error = "cannot rename " + file.string() + " to " + aside.string() + ": " + ec.message();
        return std::nullopt;
    }
    if (error) *error = "no free name beside " + file.string() + " to keep it under";
    return std::nullopt;
}

// Below 10 KiB the count is exact; above it, tenths are cut off, not rounded. 1572864 bytes leave
// half a MiB over 1, giving "1.5 MiB", while 16 MiB plus one byte gives "just over 16 MiB".
std::string SizeText(std::uintmax_t bytes) {
    if (bytes < 10 * 1024) return std::to_string(bytes) + " bytes";
    auto in = [&](int shift, const char* unit) {
        std::uintmax_t whole = bytes >> shift;
        std::uintmax_t tenth = ((bytes - (whole << shift)) * 10) >> shift;
        // A size rounded down onto the limit it exceeds must still read as more than it.
        const char* over = !tenth && (whole << shift) != bytes ? "just over " : "";
        return over + std::to_string(whole) + (tenth ? "." + std::to_string(tenth) : "") + " " + unit;
    };
    if (bytes < (std::uintmax_t{1} << 20)) return in(10, "KiB");
    if (bytes < (std::uintmax_t{1} << 30)) return in(20, "MiB");
    return in(30, "GiB");
}

std::string WriteFileAtomic(const fs::path& path, std::string_view bytes) {
    if (std::string err = CheckDestination(path); !err.empty()) return err;
    fs::path tmp;
    std::string error;
    int fd = CreateTemporary(path, tmp, error);
    if (fd < 0) return error;
    KeepMode(fd, path);
    if (!WriteAll(fd, bytes)) return Fail(Errno("cannot write", tmp), fd, tmp);
    // Must come before the rename, or a crash could leave the new name pointing at data that never
    // reached the disk.
    if (::fsync(fd) != 0) return Fail(Errno("cannot flush", tmp), fd, tmp);
    if (::close(fd) != 0) return Fail(Errno("cannot close", tmp), -1, tmp);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return Fail(Errno("cannot replace", path), -1, tmp);
    // The rename itself must reach the disk too, or a crash could bring the old file back.
    fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    // Reached only after the rename, so the listener finds the complete new content under `path`.
    NoteFileChanged(path);
    return {};
}

std::optional<std::string> ReadFile(const fs::path& path, std::string* error, std::uintmax_t maxBytes) {
    auto fail = [&](std::string message) -> std::optional<std::string> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    // Non-blocking, so that opening a FIFO returns at once; it is refused below.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(Errno("cannot open", path));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Built before the close, which may overwrite errno.
        std::string e = Errno("cannot read", path);
        ::close(fd);
        return fail(e);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(NotAFile(path, st.st_mode));
    }
    auto tooLarge = [&](std::uintmax_t size) {
        return fail("cannot read " + path.string() + ": " + (size > maxBytes ? SizeText(size) : "it") +
                    " is more than the " + SizeText(maxBytes) + " allowed for this file");
    };
    std::uintmax_t size = static_cast<std::uintmax_t>(st.st_size);
    if (size > maxBytes) {
        ::close(fd);
        return tooLarge(size);
    }
    std::string out;
    // The size check above bounds this reservation by `maxBytes`.
    out.reserve(static_cast<size_t>(size));
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            std::string e = Errno("cannot read", path);
            ::close(fd);
            return fail(e);
        }
        // End of file ends the loop, not the size from fstat, so a file that grew or reports size
        // 0 is still read whole.
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
        // The file may grow while it is read (a log, a file being written).
        if (out.size() > maxBytes) {
            ::close(fd);
            return tooLarge(out.size());
        }
    }
    ::close(fd);
    return out;
}

std::vector<fs::path> ListFiles(const fs::path& folder, bool recursive, std::vector<std::string>& errors) {
    std::vector<fs::path> files;
    std::vector<fs::path> pending{folder};
    while (!pending.empty()) {
        fs::path dir = std::move(pending.back());
        pending.pop_back();
        std::error_code ec;
        fs::directory_iterator it(dir, ec);
        if (ec) {
            errors.push_back(dir.string() + ": cannot read the folder: " + ec.message());
            continue;
        }
        // A failed increment turns the iterator into the end iterator, so the loop stops, the
        // entries found so far are kept and the error is recorded below.
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            std::error_code sec;
            fs::file_status st = it->status(sec);
            // The status follows links, hence the separate link test: a linked folder is listed,
            // not entered, so a link to a parent cannot make the walk endless.
            if (recursive && fs::is_directory(st) && !it->is_symlink(sec)) pending.push_back(it->path());
            else files.push_back(it->path());
        }
        if (ec) errors.push_back(dir.string() + ": cannot read the folder: " + ec.message());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace platform
