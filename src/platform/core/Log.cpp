/*
 * Sends each log line to standard error, to a history and to the registered listeners. The level
 * functions all go through Write, which works on one shared state created on first use. Listeners
 * may call back into the log during delivery, so Write finds them by index and id, not by
 * reference.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <utility>

namespace platform {
namespace {

struct ListenerEntry {
    int id;
    Log::Listener fn;
    bool running = false;
};

struct LogState {
    std::vector<ListenerEntry> listeners;
    std::vector<LogMessage> history;
    int nextId = 1;
    bool echo = true;
    bool keepHistory = true;
};

LogState& TheLog() {
    static LogState state;
    return state;
}

}  // namespace

const char* ToString(LogType type) {
    switch (type) {
        case LogType::Debug: return "debug";
        case LogType::Warning: return "warning";
        case LogType::Error: return "error";
        case LogType::Exception: return "exception";
    }
    return "debug";
}

void Log::Debug(std::string_view text) { Write(LogType::Debug, text); }
void Log::Warning(std::string_view text) { Write(LogType::Warning, text); }
void Log::Error(std::string_view text) { Write(LogType::Error, text); }
void Log::Exception(std::string_view text, std::string_view stack) { Write(LogType::Exception, text, stack); }

void Log::Write(LogType type, std::string_view text, std::string_view stack) {
    LogState& s = TheLog();
    LogMessage message{std::string(text), std::string(stack), type};
    if (s.echo) std::fprintf(stderr, "[%s] %s\n", ToString(type), message.text.c_str());
    if (s.keepHistory) s.history.push_back(message);
    // Index loop: a listener may add or remove listeners while we deliver.
    for (size_t i = 0; i < s.listeners.size(); ++i) {
        // Skips a listener that is still handling an outer line, which stops endless recursion
        // when it logs.
        if (s.listeners[i].running) continue;
        int id = s.listeners[i].id;
        // A copy, because the call may remove this entry or make the vector reallocate, which
        // would destroy the function while it runs.
        Listener fn = s.listeners[i].fn;
        s.listeners[i].running = true;
        fn(message);
        // Looked up again by id, since the entry may have moved or gone during the call.
        for (auto& l : s.listeners)
            if (l.id == id) l.running = false;
    }
}

int Log::AddListener(Listener listener) {
    LogState& s = TheLog();
    s.listeners.push_back({s.nextId, std::move(listener)});
    // Ids count up from 1 and are not reused, so an old id cannot remove a newer listener.
    return s.nextId++;
}

void Log::RemoveListener(int id) {
    auto& ls = TheLog().listeners;
    std::erase_if(ls, [id](const ListenerEntry& e) { return e.id == id; });
}

void Log::SetEcho(bool echo) { TheLog().echo = echo; }
const std::vector<LogMessage>& Log::History() { return TheLog().history; }
void Log::ClearHistory() { TheLog().history.clear(); }
void Log::SetKeepHistory(bool keep) { TheLog().keepHistory = keep; }

}  // namespace platform
