/*
 * Tests the file helpers against real files in a temporary folder: reading with a size limit,
 * atomic writing, walking folders and setting a bad file aside. Failures are provoked with the
 * system's own means, such as FIFOs, device links, permission bits and a file size limit, and are
 * judged by the error text the helpers give back. Most tests also check that what was there before
 * is still intact.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>

#include "platform/core/Files.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Each test gets its own folder, made in SetUp and removed in TearDown, and builds its files
// there.
class Files_ : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "skewer-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // Gives the owner full access to the folder again before removing it, in case a test took
        // it away. The error_code versions do not throw if either step fails.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    // Returns the full path of the written file, which is closed by then. Binary mode keeps the
    // bytes as given.
    fs::path Write(const std::string& name, const std::string& bytes) {
        fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    fs::path dir;
};

}  // namespace

TEST_F(Files_, OnlyRegularFilesOfASaneSizeAreRead) {
    fs::path folder = dir / "a-folder.json";
    fs::create_directory(folder);
    fs::path fifo = dir / "pipe.json";
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a ReadFile
    // that simply opened it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::path zeroLink = dir / "endless.json";
    // The link is followed to a device whose data does not end, so neither the name nor a wait for
    // the end of the file can protect the reader.
    fs::create_symlink("/dev/zero", zeroLink);
    fs::path big = dir / "big.json";
    { std::ofstream(big) << "x"; }
    // 200u << 20 is 200 MiB, and the case below allows 1u << 20, which is 1 MiB.
    fs::resize_file(big, 200u << 20);  // sparse: no disk is filled
    struct Case {
        const char* what;
        fs::path path;
        std::uintmax_t limit;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a folder", folder, kDefaultMaxFileBytes, {folder.string(), "is not a file (it is a folder)"}},
        {"a FIFO, which must not block", fifo, kDefaultMaxFileBytes, {fifo.string(), "is not a file (it is a FIFO)"}},
        {"a link to an endless device",
         zeroLink,
         kDefaultMaxFileBytes,
         {zeroLink.string(), "is not a file (it is a character device)"}},
        {"a file past the limit", big, 1u << 20, {big.string(), "200 MiB", "more than the 1 MiB allowed"}},
        {"nothing there", dir / "missing.json", kDefaultMaxFileBytes, {"missing.json", "No such file"}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto bytes = ReadFile(c.path, &error, c.limit);
        EXPECT_FALSE(bytes) << c.what;
        for (const auto& part : c.expected) EXPECT_TRUE(Has(error, part)) << c.what << ": " << error;
    }
    std::string error;
    // The text is 2 bytes long and the limit is 2, so the limit itself is still allowed.
    EXPECT_EQ(ReadFile(Write("ok.json", "{}"), &error, 2), "{}") << "a file exactly at the limit is read";
}

TEST_F(Files_, AtomicWritesGoOnlyOntoRegularWritableFilesOrNewPaths) {
    fs::path folder = dir / "out";
    fs::create_directory(folder);
    fs::path fifo = dir / "out.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::path readOnly = Write("kept.dat", "precious");
    // Replacing a file by renaming another over it needs write permission on the folder, not on
    // the file, so the read-only bits have to be looked at explicitly. The superuser could write
    // to it in any case.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    struct Case {
        const char* what;
        fs::path path;
        std::string expected;
    };
    const Case cases[] = {
        {"a folder", folder, "it is not a file (it is a folder)"},
        {"a FIFO", fifo, "it is not a file (it is a FIFO)"},
        {"a device", "/dev/null", "it is not a file (it is a character device)"},
        {"a read-only file", readOnly, "the file is read-only"},
        {"a missing folder", dir / "no" / "such" / "file.dat", "No such file"},
    };
    for (const Case& c : cases) {
        std::string error = WriteFileAtomic(c.path, "new bytes");
        // Errors must name the path they are about as well as the reason.
        EXPECT_TRUE(Has(error, c.path.string())) << c.what << ": " << error;
        EXPECT_TRUE(Has(error, c.expected)) << c.what << ": " << error;
    }
    EXPECT_EQ(ReadFile(readOnly), "precious");
    EXPECT_TRUE(fs::is_fifo(fifo) && fs::is_directory(folder)) << "what was refused stays what it was";

    fs::path fresh = dir / "fresh.dat";
    // An empty string means success. The second write goes onto an existing file and must replace
    // it whole.
    EXPECT_EQ(WriteFileAtomic(fresh, "one"), "");
    EXPECT_EQ(WriteFileAtomic(fresh, "two"), "");
    EXPECT_EQ(ReadFile(fresh), "two");
    for (auto& e : fs::directory_iterator(dir))
        EXPECT_FALSE(Has(e.path().filename().string(), ".tmp-")) << "no temporary file is left: " << e.path();
}

TEST_F(Files_, AWriteThatRunsOutOfRoomFailsWithTheSystemsReasonAndKeepsTheOldFile) {
    fs::path file = Write("save.dat", "old");
    // A file size limit fails the write the way a full disk does, without filling one.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // A copy of the old limits with just the soft one lowered. The hard limit stays, so the
    // process may raise the soft one again afterwards.
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // 64 * 1024 is 65536 bytes, 16 times the 4096 allowed, so the write must fail partway. SIGXFSZ
    // is ignored meanwhile because its default action would end the process.
    std::string error = WriteFileAtomic(file, std::string(64 * 1024, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    // The size limit and the signal handler apply to the whole process, so both are put back
    // before the first check. The limit goes first, while the signal is still ignored.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(Has(error, "cannot write")) << error;
    EXPECT_TRUE(Has(error, "File too large")) << "the system's reason: " << error;
    EXPECT_EQ(ReadFile(file), "old");
}

TEST_F(Files_, AFolderWalkNamesWhatItCannotReadAndGoesOn) {
    Write("b.json", "{}");
    fs::create_directories(dir / "sub" / "deeper");
    Write("sub/a.json", "{}");
    Write("sub/deeper/c.wav", "");
    fs::create_symlink("loop", dir / "loop");  // a link to itself: neither file nor folder
    std::vector<std::string> errors;
    auto files = ListFiles(dir, true, errors);
    std::vector<std::string> names;
    for (auto& f : files) names.push_back(f.lexically_relative(dir).string());
    // Compared in order, so ListFiles must return its paths sorted; the file system promises no
    // order of its own. The looping link is listed like a file and gives no error, which leaves it
    // to the caller to test it with CheckRegularFile.
    EXPECT_EQ(names, (std::vector<std::string>{"b.json", "loop", "sub/a.json", "sub/deeper/c.wav"}));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(Has(CheckRegularFile(dir / "loop"), "loop")) << "the caller can name the odd entry";

    errors.clear();
    // A missing starting folder gives one error line, not an exception.
    ListFiles(dir / "missing", true, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Has(errors[0], "missing: cannot read the folder")) << errors[0];
}

// The walk as a user without the superuser's right to read any folder; "" when it cannot be run.
std::string ErrorsOfAWalkWithoutPrivileges(const fs::path& folder) {
    // An ordinary user is already held back by permission bits, so the walk can run in this
    // process.
    if (::geteuid() != 0) {
        std::vector<std::string> errors;
        ListFiles(folder, true, errors);
        std::string out;
        for (auto& e : errors) out += e + "\n";
        return out;
    }
    // The superuser reads any folder, so the walk runs in a child that gives up its rights for
    // good while the test process keeps its own. The child has its own memory, so its errors come
    // back through a pipe.
    int fds[2];
    if (::pipe(fds) != 0) return "";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // The group must change first: once the user id is given up, the process no longer has the
        // right to change its group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
        std::vector<std::string> errors;
        ListFiles(folder, true, errors);
        for (auto& e : errors) {
            e += "\n";
            if (::write(fds[1], e.data(), e.size()) < 0) ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[512];
    // read returns 0 once all write ends are closed: the parent's just above, the child's when it
    // exits. Without the parent's close this loop would wait forever.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    // The child is waited for after the pipe is drained, since a child with more output than the
    // pipe holds would block until someone reads it.
    int status = 0;
    ::waitpid(child, &status, 0);
    return out;
}

TEST_F(Files_, AFolderThatCannotBeReadIsNamed) {
    // mkdtemp makes a folder that its owner alone may enter. Others need to read and enter it
    // here, or the walk of the unprivileged child would stop at the top and not reach "locked".
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    Write("ok.json", "{}");
    fs::create_directory(dir / "locked");
    Write("locked/hidden.json", "{}");
    // Comes after the hidden file is written, because an ordinary user could not create it once
    // the folder is closed.
    fs::permissions(dir / "locked", fs::perms::none);
    std::string errors = ErrorsOfAWalkWithoutPrivileges(dir);
    EXPECT_TRUE(Has(errors, (dir / "locked").string() + ": cannot read the folder: Permission denied")) << errors;
}

TEST_F(Files_, AnUnreadableFileIsKeptAsideUnderAFreeName) {
    fs::path file = Write("prefs.json", "{broken");
    // Both calls get the same time, so a name made from the time alone would clash. The second
    // call has to find another free name, or the first copy would be lost.
    std::time_t now = 1700000000;
    auto first = KeepAside(file, now);
    ASSERT_TRUE(first);
    Write("prefs.json", "{broken again");
    auto second = KeepAside(file, now);
    ASSERT_TRUE(second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(ReadFile(*first), "{broken");
    EXPECT_EQ(ReadFile(*second), "{broken again");
    // The file is moved, not copied, so its old name is free for a new one.
    EXPECT_FALSE(fs::exists(file));
}
