#pragma once
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

/// What a set of session records ("events.jsonl" files, one session each) says about the funnel:
/// levels played, advertisements asked for and shown, coins earned and spent.
struct FunnelReport {
    /// One shown level number (1 is the first level).
    struct Level {
        int starts = 0;
        int wins = 0;
        int fails = 0;
        int retries = 0;     ///< starts after an earlier start of the same level in the same session
        int quits = 0;       ///< starts that the session never finished (closed mid-level)
        int sessions = 0;    ///< sessions that started it at least once
        double seconds = 0;  ///< time from each start to its win or fail, summed
    };
    /// One advertisement position key.
    struct Ad {
        int asked = 0;   ///< Open and OpenNative calls
        int ready = 0;   ///< answered with one loaded (a result other than NotReady)
        int shown = 0;   ///< reported Success
        int paid = 0;    ///< reported Success after the player closed it (watched to the end)
        int failed = 0;  ///< reported Failed
    };
    struct BadLine {
        std::string file;
        int line = 0;
        std::string what;
    };

    int sessions = 0;
    int lines = 0;
    std::map<int, Level> levels;
    std::map<std::string, Ad> ads;
    int64_t coinsEarned = 0;
    int64_t coinsSpent = 0;
    std::vector<BadLine> badLines;

    /// Adds one session's record; `name` names it in bad-line reports.
    void AddSession(std::string_view name, std::string_view text);
    nlohmann::json ToJson() const;
};

/// The report as one HTML page with its plots drawn inline (SVG), needing nothing from the network.
std::string ReportPage(const FunnelReport& report, const std::vector<std::string>& files);
