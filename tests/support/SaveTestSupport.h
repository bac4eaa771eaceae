#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace savetest {

/// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct ProcessResult {
    int exitCode = -1;  ///< -1 when it could not be started or was killed
    std::string out;
    std::string err;
};
/// Runs `argv` (argv[0] looked up on PATH) with its output captured, and waits for it.
ProcessResult RunProgram(const std::vector<std::string>& argv);
/// Whether `program` can be found on PATH.
bool OnPath(const std::string& program);

/// The whole file, or the empty text when it cannot be read.
std::string ReadBytes(const std::filesystem::path& file);
/// Replaces `file` with `bytes`; a failure to write fails the test.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);
/// Every file in `dir` whose name starts with `prefix`.
std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& dir, const std::string& prefix);

/// Loads content/build.json into the settings in force (the save library name, the channel).
void LoadBuildSettings();
/// Whether a line of that type containing `text` was logged since the last ClearHistory.
bool Logged(const std::string& text, platform::LogType type = platform::LogType::Error);
/// Every error line logged, for failure messages.
std::string ErrorLines();

/// Little-endian stream bytes, built by hand for the cases a writer would never produce.
class Bytes {
public:
    Bytes& U8(uint8_t v);
    Bytes& I32(int32_t v);
    Bytes& Str(const std::string& s);  ///< length-prefixed
    Bytes& Raw(const std::string& s);
    /// A header naming root `rootId`, version 1.0.
    Bytes& Header(int32_t rootId = 1);
    const std::string& str() const { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace savetest
