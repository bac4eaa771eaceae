#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace platform {

/// The record of every call the game makes to the local SDKs (publisher, analytics, vibration):
/// "events.jsonl" in the persistent data folder, one JSON object per line, in call order:
///   {"t": 1.25, "sdk": "publisher.ads", "call": "Open", "args": {"position": "banner"}}
/// `t` is real seconds since start-up. Each line is flushed as it is written, so the file tells
/// what a session sent even after a crash. A new session starts the file afresh; the previous
/// session's file is kept as "events.prev.jsonl".
class SdkEvents {
public:
    static std::filesystem::path FilePath();
    /// Appends one line. A file that cannot be written is reported once, and the game goes on.
    static void Append(std::string_view sdk, std::string_view call, nlohmann::json args = nlohmann::json::object());
    /// Also writes every line to standard output as it is recorded (a browser page's console).
    static void SetEchoToStandardOutput(bool on);
    /// Starts a new session's file (the SDK install does it).
    static void StartSession();
    /// The lines of the current file, parsed, in order; a line that does not parse is skipped.
    static std::vector<nlohmann::json> Read();
    /// The lines of one SDK (and, when given, one call), in order.
    static std::vector<nlohmann::json> Read(std::string_view sdk, std::string_view call = {});
};

}  // namespace platform
