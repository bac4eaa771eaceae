/*
 * Turns recorded sessions, one JSON object per line, into totals for levels, advertisements and
 * coins. AddSession checks each line, notes the malformed ones and sorts the others by their
 * "sdk". Advertisements and coins are added at once, while level events are gathered and counted
 * by CountLevels after the last line, when it is known which source to use. Totals add up over
 * calls, but the state that pairs events starts afresh with each session. ToJson can be called at
 * any point and changes nothing.
 */
#include "FunnelReport.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

namespace {

enum class LevelStep { Start, Win, Fail };

struct LevelEvent {
    LevelStep step;
    int level;  // shown number, from 1
    double t;
};

// "L_4" (the publisher's 0-based name) or "level_5" (the analytics' 1-based name): both give 5.
std::optional<int> ShownLevel(const std::string& name, std::string_view prefix, int offset) {
    if (name.rfind(prefix, 0) != 0) return std::nullopt;
    int n = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    auto [end, ec] = std::from_chars(first, last, n);
    // The whole rest of the name must be one number that is not negative: "L_", "L_4x", "L_-1" and
    // a number too large for int all give nothing.
    if (ec != std::errc() || end != last || first == last || n < 0) return std::nullopt;
    return n + offset;
}

// A call outside these three gives no step, so its line is counted as read but adds no level
// event.
std::optional<LevelStep> StatsStep(const std::string& call) {
    if (call == "LevelStart") return LevelStep::Start;
    if (call == "LevelFinish") return LevelStep::Win;
    if (call == "LevelFail") return LevelStep::Fail;
    return std::nullopt;
}

std::optional<LevelStep> ProgressionStep(const std::string& status) {
    if (status == "Start") return LevelStep::Start;
    if (status == "Complete") return LevelStep::Win;
    if (status == "Fail") return LevelStep::Fail;
    return std::nullopt;
}

// What is wrong with a line's shape, or empty when it is a record line.
std::string ShapeError(const nlohmann::json& j) {
    if (!j.is_object()) return "not a JSON object";
    // Each key is tested for presence before it is read, because operator[] on a const json object
    // requires the key to exist.
    if (!j.contains("t") || !j["t"].is_number()) return "no number \"t\"";
    if (!j.contains("sdk") || !j["sdk"].is_string()) return "no text \"sdk\"";
    if (!j.contains("call") || !j["call"].is_string()) return "no text \"call\"";
    if (j.contains("args") && !j["args"].is_object()) return "\"args\" is not an object";
    return {};
}

// A missing value and one that is not text both become empty, which ShownLevel rejects for lacking
// the prefix and the advertisement branch skips.
std::string Text(const nlohmann::json& args, const char* key) {
    auto it = args.find(key);
    return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Lives for one AddSession call, so an event in one session is never paired with one in another.
// Both maps are keyed by advertisement position.
struct Session {
    std::vector<LevelEvent> stats;
    std::vector<LevelEvent> progression;
    std::map<std::string, bool> closedByPlayer;
    std::map<std::string, std::string> lastCall;
};

// Walks the events in order with at most one level open. Start 5 at 10 s, fail at 40 s, start 5 at
// 42 s and then the end of the session give level 5 two starts, one session, one retry, one fail,
// 30 seconds and one quit.
void CountLevels(FunnelReport& r, const std::vector<LevelEvent>& events) {
    std::set<int> started;
    std::optional<LevelEvent> open;
    for (const LevelEvent& e : events) {
        FunnelReport::Level& level = r.levels[e.level];
        if (e.step == LevelStep::Start) {
            // A start while a level is still open means that level was left without a result, even
            // when the same level starts again.
            if (open) r.levels[open->level].quits++;
            level.starts++;
            // The insertion fails when the level was already started in this session, which makes
            // this start a retry; a first start counts the session instead.
            if (!started.insert(e.level).second) level.retries++;
            else level.sessions++;
            open = e;
            continue;
        }
        (e.step == LevelStep::Win ? level.wins : level.fails)++;
        // A result without a matching start still counts as a win or fail but adds no time. It
        // also closes whatever level was open, without counting a quit.
        if (open && open->level == e.level) level.seconds += e.t - open->t;
        open.reset();
    }
    if (open) r.levels[open->level].quits++;
}

}  // namespace

void FunnelReport::AddSession(std::string_view name, std::string_view text) {
    sessions++;
    Session s;
    std::istringstream in{std::string(text)};
    std::string raw;
    // Blank lines are counted too, so the number in a bad line's entry matches the line in the
    // file.
    int number = 0;
    while (std::getline(in, raw)) {
        number++;
        if (raw.find_first_not_of(" \t\r") == std::string::npos) continue;
        // The last argument turns exceptions off: bad text gives a discarded value, and the loop
        // can go on with the next line.
        auto j = nlohmann::json::parse(raw, nullptr, false);
        std::string what = j.is_discarded() ? "not JSON" : ShapeError(j);
        if (!what.empty()) {
            badLines.push_back({std::string(name), number, what});
            continue;
        }
        lines++;
        const std::string sdk = j["sdk"];
        const std::string call = j["call"];
        const double t = j["t"];
        // Absent arguments become an empty object, so the lookups below need no check of their
        // own.
        const nlohmann::json args = j.value("args", nlohmann::json::object());
        if (sdk == "publisher.stats") {
            auto step = StatsStep(call);
            auto level = ShownLevel(Text(args, "level"), "L_", 1);
            if (step && level) s.stats.push_back({*step, *level, t});
        } else if (sdk == "analytics" && call == "Progression") {
            auto step = ProgressionStep(Text(args, "status"));
            auto level = ShownLevel(Text(args, "name"), "level_", 0);
            if (step && level) s.progression.push_back({*step, *level, t});
        } else if (sdk == "publisher.ads") {
            const std::string position = Text(args, "position");
            if (position.empty()) continue;
            // Stores this call and returns the one before it at the same position, so calls at
            // other positions cannot come between a "Close" and its "Closed". It runs for every
            // call, including those no branch below handles.
            const std::string before = std::exchange(s.lastCall[position], call);
            if (call == "Open" || call == "OpenNative") {
                ads[position].asked++;
                s.closedByPlayer[position] = false;
            } else if (call == "Closed") {
                // A "Close" just before it means the game took the advertisement away.
                s.closedByPlayer[position] = before != "Close";
            } else if (call == "Result") {
                Ad& ad = ads[position];
                const std::string result = Text(args, "result");
                // "Failed" and "Success" both count as ready, as does any other result but
                // "NotReady".
                if (result != "NotReady") ad.ready++;
                if (result == "Failed") ad.failed++;
                if (result == "Success") {
                    ad.shown++;
                    // Open, Closed, Result "Success" counts as shown and paid; with a "Close" just
                    // before the "Closed" it counts only as shown.
                    if (s.closedByPlayer[position]) ad.paid++;
                }
                // Cleared after every result, so a second result needs a new "Closed" before it
                // can count as paid.
                s.closedByPlayer[position] = false;
            }
        } else if (sdk == "local" && call == "Coins") {
            // The 64-bit default also sets the type that is read, so large amounts are not cut to
            // int; a missing amount adds 0.
            coinsEarned += args.value("earned", int64_t{0});
            coinsSpent += args.value("spent", int64_t{0});
        }
    }
    // Both SDKs hear of every level; the publisher's lines count, the analytics' stand in for
    // sessions recorded without them.
    CountLevels(*this, s.stats.empty() ? s.progression : s.stats);
}

nlohmann::json FunnelReport::ToJson() const {
    nlohmann::json j;
    j["sessions"] = sessions;
    j["lines"] = lines;
    // Created as an array up front, so that a report without levels gives an empty list and not
    // null. The same holds for the advertisements and bad lines below.
    nlohmann::json lv = nlohmann::json::array();
    // Seconds are rounded to thousandths for output only: 12.34567 is written as 12.346, while the
    // stored total keeps its precision.
    for (const auto& [number, l] : levels)
        lv.push_back({{"level", number},
                      {"sessions", l.sessions},
                      {"starts", l.starts},
                      {"wins", l.wins},
                      {"fails", l.fails},
                      {"retries", l.retries},
                      {"quits", l.quits},
                      {"seconds", std::round(l.seconds * 1000.0) / 1000.0}});
    j["levels"] = lv;
    nlohmann::json ad = nlohmann::json::object();
    for (const auto& [position, a] : ads)
        ad[position] = {
            {"asked", a.asked}, {"ready", a.ready}, {"shown", a.shown}, {"paid", a.paid}, {"failed", a.failed}};
    j["ads"] = ad;
    j["coins"] = {{"earned", coinsEarned}, {"spent", coinsSpent}};
    nlohmann::json bad = nlohmann::json::array();
    for (const BadLine& b : badLines) bad.push_back({{"file", b.file}, {"line", b.line}, {"what", b.what}});
    j["badLines"] = bad;
    return j;
}
