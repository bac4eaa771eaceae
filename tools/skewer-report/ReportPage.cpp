/*
 * Turns a filled FunnelReport into one HTML string by appending pieces from top to bottom, with no
 * state beyond its arguments. The two plot functions flatten the report's maps into labels and
 * rows of whole numbers, and BarPlot draws either set as SVG. The tables read the same maps again
 * and add the figures worked out here, the mean time per try and the fill rate. Names from the
 * report or the file list pass through Escape once, at the point where they enter the markup.
 */
#include <fmt/format.h>

#include <algorithm>

#include "FunnelReport.h"

namespace {

// Works in one pass, so the ampersand of a replacement is never escaped again. Double quotes are
// covered because text also goes into an attribute; apostrophes are not, so such an attribute must
// stay double-quoted.
std::string Escape(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// One bar of each group and its legend entry. The name is written unescaped, so it must be plain
// text.
struct Series {
    const char* name;
    const char* colour;
};

// Grouped bars, one group per row label; every bar scaled to the largest value of the plot.
std::string BarPlot(const std::string& title, const std::vector<std::string>& labels,
                    const std::vector<std::vector<int>>& values, const std::vector<Series>& series) {
    // Starting at 1 keeps the division below defined when there are no rows or only zeros.
    int top = 1;
    for (const auto& row : values)
        for (int v : row) top = std::max(top, v);
    // The tallest bar reaches from y 230 up to y 30, below the legend at y 8 to 18. With four
    // series a group takes 4 * 12 + 14 = 62 pixels.
    const int barW = 12, gap = 14, left = 40, plotH = 200, base = 230;
    const int groupW = static_cast<int>(series.size()) * barW + gap;
    const int width = std::max(360, left + static_cast<int>(labels.size()) * groupW + 20);
    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"290\" role=\"img\" "
        "aria-label=\"{}\">\n<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"#555\"/>\n"
        "<text x=\"4\" y=\"{}\" font-size=\"11\">{}</text>\n",
        width, Escape(title), left - 2, base, width - 10, base, base - plotH + 4, top);
    for (size_t g = 0; g < labels.size(); ++g) {
        const int x0 = left + static_cast<int>(g) * groupW;
        for (size_t k = 0; k < series.size(); ++k) {
            // Unchecked indexing: values needs a row for each label, and each row a number for
            // each series.
            const int v = values[g][k];
            // With a top of 120, a value of 30 gives 30 * 200 / 120 = 50 pixels; y grows downwards
            // in SVG, so its bar starts at 230 - 50 = 180.
            const int h = v * plotH / top;
            svg += fmt::format(
                "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\"><title>{} {}: {}</title></rect>\n",
                x0 + static_cast<int>(k) * barW, base - h, barW - 1, h, series[k].colour, Escape(labels[g]),
                series[k].name, v);
        }
        svg += fmt::format("<text x=\"{}\" y=\"{}\" font-size=\"11\" transform=\"rotate(45 {} {})\">{}</text>\n", x0,
                           base + 14, x0, base + 14, Escape(labels[g]));
    }
    int lx = left;
    for (const Series& s : series) {
        svg += fmt::format(
            "<rect x=\"{}\" y=\"8\" width=\"10\" height=\"10\" fill=\"{}\"/><text x=\"{}\" y=\"17\" "
            "font-size=\"12\">{}</text>\n",
            lx, s.colour, lx + 14, s.name);
        lx += 80;
    }
    return svg + "</svg>\n";
}

std::string FunnelPlot(const FunnelReport& r) {
    std::vector<std::string> labels;
    std::vector<std::vector<int>> values;
    for (const auto& [n, l] : r.levels) {
        labels.push_back(std::to_string(n));
        // The order must match the series list below, as BarPlot pairs them by position alone.
        values.push_back({l.sessions, l.starts, l.wins, l.fails});
    }
    return BarPlot("level funnel", labels, values,
                   {{"sessions", "#7f8c8d"}, {"starts", "#2e86de"}, {"wins", "#27ae60"}, {"fails", "#e74c3c"}});
}

std::string AdPlot(const FunnelReport& r) {
    std::vector<std::string> labels;
    std::vector<std::vector<int>> values;
    for (const auto& [p, a] : r.ads) {
        labels.push_back(p);
        values.push_back({a.asked, a.ready, a.shown, a.paid, a.failed});
    }
    return BarPlot(
        "advertisement fill", labels, values,
        {{"asked", "#7f8c8d"}, {"ready", "#2e86de"}, {"shown", "#27ae60"}, {"paid", "#f1c40f"}, {"failed", "#e74c3c"}});
}

std::string LevelTable(const FunnelReport& r) {
    std::string t =
        "<table><tr><th>level</th><th>sessions</th><th>starts</th><th>wins</th><th>fails</th><th>retries</th>"
        "<th>quits</th><th>time in level (s)</th><th>mean per finished try (s)</th></tr>\n";
    for (const auto& [n, l] : r.levels) {
        // Quits stay out because their time is not in seconds either: 3 wins and 1 fail over 90
        // seconds give a mean of 22.5. With none finished the cell shows a dash instead of
        // dividing by zero.
        const int finished = l.wins + l.fails;
        t += fmt::format(
            "<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{:.1f}</td>"
            "<td>{}</td></tr>\n",
            n, l.sessions, l.starts, l.wins, l.fails, l.retries, l.quits, l.seconds,
            finished ? fmt::format("{:.1f}", l.seconds / finished) : std::string("-"));
    }
    return t + "</table>\n";
}

std::string AdTable(const FunnelReport& r) {
    std::string t =
        "<table><tr><th>position</th><th>asked</th><th>ready</th><th>shown</th><th>paid</th><th>failed</th>"
        "<th>fill</th></tr>\n";
    // Fill is shown per asked, not ready per asked: 1 shown of 3 asked gives 33%.
    for (const auto& [p, a] : r.ads)
        t += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>\n",
                         Escape(p), a.asked, a.ready, a.shown, a.paid, a.failed,
                         a.asked ? fmt::format("{:.0f}%", 100.0 * a.shown / a.asked) : std::string("-"));
    return t + "</table>\n";
}

std::string BadLineList(const FunnelReport& r) {
    if (r.badLines.empty()) return "<p>No bad lines.</p>\n";
    std::string t = fmt::format("<p>{} bad lines, left out:</p><ul>\n", r.badLines.size());
    for (const auto& b : r.badLines) t += fmt::format("<li>{}:{}: {}</li>\n", Escape(b.file), b.line, Escape(b.what));
    return t + "</ul>\n";
}

}  // namespace

std::string ReportPage(const FunnelReport& r, const std::vector<std::string>& files) {
    // Kept out of fmt::format, which would take the braces of the style rules for replacement
    // fields.
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Skewer funnel report</title>\n"
        "<style>body{font-family:sans-serif;margin:24px;color:#222}table{border-collapse:collapse;margin:8px 0 24px}"
        "td,th{border:1px solid #ccc;padding:3px 8px;text-align:right}th{background:#eee}"
        "td:first-child{text-align:left}</style></head><body>\n<h1>Skewer funnel report</h1>\n";
    page += fmt::format("<p>{} sessions, {} record lines, from:</p><ul>\n", r.sessions, r.lines);
    for (const auto& f : files) page += "<li>" + Escape(f) + "</li>\n";
    page += "</ul>\n<h2>Levels</h2>\n" + FunnelPlot(r) + LevelTable(r);
    page += "<h2>Advertisements</h2>\n" + AdPlot(r) + AdTable(r);
    page += fmt::format("<h2>Coins</h2>\n<p>earned {}, spent {}</p>\n", r.coinsEarned, r.coinsSpent);
    page += "<h2>Bad lines</h2>\n" + BadLineList(r);
    return page + "</body></html>\n";
}
