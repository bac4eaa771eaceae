#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The level of a log line. `Debug` is the ordinary line.
enum class LogType { Debug, Warning, Error, Exception };

const char* ToString(LogType type);

/// One line as listeners receive it.
struct LogMessage {
    std::string text;
    std::string stack;  ///< may be empty
    LogType type = LogType::Debug;
};

/// The engine log. Lines go to standard error (unless muted) and to every listener, in order.
class Log {
public:
    using Listener = std::function<void(const LogMessage&)>;

    static void Debug(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Exception(std::string_view text, std::string_view stack = {});
    static void Write(LogType type, std::string_view text, std::string_view stack = {});

    /// Returns an id for RemoveListener. A listener may log; that line reaches the others but not itself.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    /// Whether lines are echoed to standard error (tests mute it and read the history instead).
    static void SetEcho(bool echo);
    /// Every line since the last ClearHistory, for tests and the headless runner.
    static const std::vector<LogMessage>& History();
    static void ClearHistory();
    /// Whether the history keeps lines at all (off for long runs).
    static void SetKeepHistory(bool keep);
};

}  // namespace platform
