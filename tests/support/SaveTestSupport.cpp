/*
 * Gives tests scratch folders, child processes with captured output, file helpers, log queries and
 * a builder for binary stream bytes. RunProgram sends the child's output to files in a TempDir of
 * its own and reads them back once the child has ended. Bytes appends to one string and returns
 * itself, so chained calls read in stream order.
 */
#include "SaveTestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "platform/core/BuildPaths.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Files.h"

extern char** environ;

namespace savetest {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "skewer-save-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the writable buffer that data() gives.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // With an error code, remove_all reports a file system error there instead of throwing, which
    // in a destructor would end the process.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

ProcessResult RunProgram(const std::vector<std::string>& argv) {
    // Output goes to files rather than pipes, so a child that prints a lot cannot block on a full
    // pipe while this process sits in waitpid.
    TempDir io;
    const std::string outFile = (io.path() / "out").string(), errFile = (io.path() / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    // The pointers refer to the strings in argv, which outlive the spawn call, and the list must
    // end with a null pointer.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    ProcessResult r;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        r.err = "cannot start " + argv[0];
        return r;
    }
    int status = 0;
    // A signal can interrupt the wait before the child has ended, so EINTR means wait again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadBytes(outFile);
    r.err = ReadBytes(errFile);
    return r;
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
    return false;
}

std::string ReadBytes(const std::filesystem::path& file) { return platform::ReadFile(file).value_or(std::string()); }

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::string error = platform::WriteFileAtomic(file, bytes);
    EXPECT_TRUE(error.empty()) << error;
}

std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& dir, const std::string& prefix) {
    std::vector<std::filesystem::path> out;
    // A folder that cannot be opened sets ec and gives an empty range, so the result is an empty
    // list, not an exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
    return out;
}

void LoadBuildSettings() {
    auto errors = platform::BuildSettings::Load(std::string(platform::CheckoutContentDir()) + "/build.json",
                                                platform::BuildSettings::Current());
    ASSERT_TRUE(errors.empty()) << errors.front();
}

bool Logged(const std::string& text, platform::LogType type) {
    for (const auto& m : platform::Log::History())
        if (m.type == type && m.text.find(text) != std::string::npos) return true;
    return false;
}

std::string ErrorLines() {
    std::string out;
    for (const auto& m : platform::Log::History())
        if (m.type == platform::LogType::Error) out += m.text + "\n";
    return out;
}

Bytes& Bytes::U8(uint8_t v) {
    bytes_.push_back(static_cast<char>(v));
    return *this;
}

Bytes& Bytes::I32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    // Lowest byte first: 1 becomes 01 00 00 00 and -1 becomes four FF bytes.
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
}

Bytes& Bytes::Str(const std::string& s) {
    auto n = static_cast<uint32_t>(s.size());
    // Writes seven bits of the length at a time, lowest first, with the high bit set while more
    // follow: 300 gives AC 02. The test comes last so that an empty string still writes one zero
    // byte.
    do {
        uint8_t b = n & 0x7f;
        n >>= 7;
        U8(n ? b | 0x80 : b);
    } while (n);
    bytes_ += s;
    return *this;
}

Bytes& Bytes::Raw(const std::string& s) {
    bytes_ += s;
    return *this;
}

// Seventeen bytes: one zero byte, then rootId, -1, 1 and 0 at four bytes apiece.
Bytes& Bytes::Header(int32_t rootId) { return U8(0).I32(rootId).I32(-1).I32(1).I32(0); }

}  // namespace savetest
