// skewer-report EVENTS... [--out report.html] [--json]: the funnel of a set of session records.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "FunnelReport.h"
#include "platform/core/Files.h"

namespace fs = std::filesystem;

namespace {

// Applied only to files found in a folder. The match is case-sensitive, so ".JSONL" is passed
// over.
bool IsRecord(const fs::path& p) { return p.extension() == ".jsonl"; }

// The record files named on the command line, a folder giving every ".jsonl" file below it.
bool CollectFiles(const std::vector<std::string>& inputs, std::vector<fs::path>& files) {
    for (const std::string& input : inputs) {
        std::error_code ec;
        if (!fs::exists(input, ec)) {
            std::cerr << "skewer-report: " << input << ": no such file or folder\n";
            return false;
        }
        if (!fs::is_directory(input, ec)) {
            // A file named outright is taken whatever its extension.
            files.emplace_back(input);
            continue;
        }
        std::vector<std::string> errors;
        std::vector<fs::path> found = platform::ListFiles(input, true, errors);
        // Listing problems are only reported; the files that were found still count.
        for (const std::string& e : errors) std::cerr << "skewer-report: " << e << "\n";
        // Counted per input, so a folder without records is refused even when an earlier input
        // gave some.
        const size_t before = files.size();
        for (const fs::path& p : found)
            if (IsRecord(p)) files.push_back(p);
        if (files.size() == before) {
            std::cerr << "skewer-report: " << input << ": no .jsonl files in this folder\n";
            return false;
        }
    }
    return true;
}

}  // namespace

// Collects the files first, then feeds them all into one report before any output. The exit status
// is 2 for a missing output choice or unreadable input, 1 when the page cannot be written, and
// CLI11's own code for arguments it cannot parse.
int main(int argc, char** argv) {
    CLI::App app{"Reads session records (events.jsonl) and reports the level funnel, advertisements and coins."};
    std::vector<std::string> inputs;
    std::string out;
    bool json = false;
    app.add_option("EVENTS", inputs, "events.jsonl files, or folders of them")->required();
    app.add_option("--out", out, "write the report as one HTML page");
    app.add_flag("--json", json, "print the figures as JSON");
    CLI11_PARSE(app, argc, argv);
    if (out.empty() && !json) {
        std::cerr << "skewer-report: say --out FILE, --json or both\n";
        return 2;
    }

    std::vector<fs::path> files;
    if (!CollectFiles(inputs, files)) return 2;
    FunnelReport report;
    std::vector<std::string> names;
    for (const fs::path& f : files) {
        std::string error;
        std::optional<std::string> text = platform::ReadFile(f, &error);
        // One unreadable file ends the run, so the figures never cover only some of the files.
        if (!text) {
            std::cerr << "skewer-report: " << error << "\n";
            return 2;
        }
        report.AddSession(f.string(), *text);
        names.push_back(f.string());
    }
    // Goes to standard error so that the JSON on standard output stays parseable. Bad lines do not
    // change the exit status.
    for (const auto& b : report.badLines)
        std::cerr << "skewer-report: " << b.file << ":" << b.line << ": " << b.what << " (left out)\n";
    // The page comes first: if writing it fails, no JSON is printed.
    if (!out.empty()) {
        if (std::string error = platform::WriteFileAtomic(out, ReportPage(report, names)); !error.empty()) {
            std::cerr << "skewer-report: " << error << "\n";
            return 1;
        }
    }
    if (json) std::cout << report.ToJson().dump(2) << "\n";
    return 0;
}
