#include "platform/sdk/SdkEvents.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

struct EventFile {
    std::filesystem::path path;
    std::unique_ptr<std::FILE, FileCloser> file;
    bool reported = false;
    bool echo = false;
};

EventFile& TheEventFile() {
    static EventFile s;
    return s;
}

void ReportOnce(EventFile& s, const std::string& what) {
    if (s.reported) return;
    s.reported = true;
    // A warning, not an error: an error line would itself become an analytics event to record.
    Log::Warning("SDK event record " + s.path.string() + ": " + what + "; calls are not recorded");
}

// The file follows the data folder, which tests and --data-dir change after start-up.
std::FILE* Open(EventFile& s) {
    std::filesystem::path want = SdkEvents::FilePath();
    if (s.path == want && (s.file || s.reported)) return s.file.get();
    s.file.reset();
    s.path = want;
    s.reported = false;
    // Opening a FIFO for writing would wait for a reader; anything but a regular file is refused.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(want, ec))) {
        if (std::string what = CheckRegularFile(want); !what.empty()) {
            ReportOnce(s, what);
            return nullptr;
        }
    }
    s.file.reset(std::fopen(want.c_str(), "ab"));
    if (!s.file) ReportOnce(s, "cannot be opened for writing");
    return s.file.get();
}

// The last session's record moves aside to events.prev.jsonl; when that name is taken by
// something that is not a file, the record starts afresh and the warning says why.
void KeepPrevious(const std::filesystem::path& file) {
    const std::filesystem::path prev = file.parent_path() / "events.prev.jsonl";
    std::error_code ec;
    std::string why;
    if (std::filesystem::exists(std::filesystem::symlink_status(prev, ec))) why = CheckRegularFile(prev);
    if (why.empty()) {
        std::filesystem::rename(file, prev, ec);
        if (!ec) return;
        why = "cannot rename " + file.string() + " to " + prev.string() + ": " + ec.message();
    }
    Log::Warning("SDK event record " + file.string() + ": the last session's calls are not kept (" + why +
                 "); the record starts afresh");
    std::filesystem::remove(file, ec);
}

}  // namespace

void SdkEvents::SetEchoToStandardOutput(bool on) { TheEventFile().echo = on; }

std::filesystem::path SdkEvents::FilePath() { return Application::persistentDataPath() / "events.jsonl"; }

void SdkEvents::StartSession() {
    EventFile& s = TheEventFile();
    s.file.reset();
    s.reported = false;
    s.path.clear();
    std::filesystem::path file = FilePath();
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) KeepPrevious(file);
    if (Open(s)) NoteFileChanged(file);
}

void SdkEvents::Append(std::string_view sdk, std::string_view call, nlohmann::json args) {
    EventFile& s = TheEventFile();
    std::FILE* f = Open(s);
    if (!f && !s.echo) return;
    // Written key by key: a designer reads "t", "sdk", "call", "args" in that order. Bad UTF-8
    // is replaced so that one odd text does not cost the whole line.
    const auto dump = [](const nlohmann::json& j) {
        return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    const double t = std::round(Time::realtimeSinceStartup() * 1000.0) / 1000.0;
    std::string text = "{\"t\": " + dump(t) + ", \"sdk\": " + dump(std::string(sdk)) +
                       ", \"call\": " + dump(std::string(call)) + ", \"args\": " + dump(args) + "}\n";
    if (s.echo) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    if (!f) return;
    if (std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fflush(f) != 0)
        ReportOnce(s, "write failed");
    else NoteFileChanged(s.path);
}

std::vector<nlohmann::json> SdkEvents::Read() {
    std::vector<nlohmann::json> out;
    std::string error;
    std::optional<std::string> text = ReadFile(FilePath(), &error);
    if (!text) return out;
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) out.push_back(std::move(j));
    }
    return out;
}

std::vector<nlohmann::json> SdkEvents::Read(std::string_view sdk, std::string_view call) {
    std::vector<nlohmann::json> out;
    for (auto& j : Read()) {
        if (j.value("sdk", "") != sdk) continue;
        if (!call.empty() && j.value("call", "") != call) continue;
        out.push_back(std::move(j));
    }
    return out;
}

}  // namespace platform
