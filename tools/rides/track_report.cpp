// The checker's report, for people and for tools.
#include <cstdio>
#include <sstream>

#include "rides/track_check.h"

namespace tarvex::rides {

namespace {

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string jsonList(const std::vector<std::string>& items) {
    std::string out = "[";
    // The size test adds a comma before every item but the first; it holds even for an empty item,
    // since quoted always returns at least two characters. An empty list gives "[]".
    for (const std::string& item : items) out += (out.size() > 1 ? "," : "") + quoted(item);
    return out + "]";
}

}  // namespace

// Lays out the report with indentation that shows nesting: the track's line, then each rider, its
// traps and notes under it, and the turned-away bikes last.
std::string reportText(const TrackReport& report) {
    std::ostringstream out;
    out << report.track << ": " << (report.trapped() ? "TRAPPED" : "passes") << "\n";
    if (!report.error.empty()) out << "  cannot be checked: " << report.error << "\n";
    for (const RiderReport& rider : report.riders) {
        out << "  " << rider.bike;
        if (!rider.purchases.empty()) out << ", bought: " << joined(rider.purchases);
        // A rider reads "passes" only when it has no traps at all.
        out << ": " << (rider.traps.empty() ? "passes" : "trapped") << " (" << rider.rides << " rides)\n";
        for (const Trap& trap : rider.traps) {
            out << "    trapped at square " << trap.square << ": " << causeText(trap.cause) << "\n"
                << "      " << trap.detail << " (from square " << trap.from << ", seed " << trap.seed << ")\n";
            if (!trap.fix.empty()) out << "      would pass: " << trap.fix << "\n";
        }
        for (const std::string& note : rider.notes) out << "    " << note << "\n";
    }
    for (const std::string& bike : report.turnedAway) out << "  turned away even tuned: " << bike << "\n";
    return out.str();
}

// Writes one line with no trailing newline; the caller adds it. Every key is always written except
// "error", which appears only when an error is set; "fix" is written as "" when there is none.
std::string reportJson(const TrackReport& report) {
    std::ostringstream out;
    out << "{\"track\":" << quoted(report.track) << ",\"passes\":" << (report.trapped() ? "false" : "true");
    if (!report.error.empty()) out << ",\"error\":" << quoted(report.error);
    out << ",\"riders\":[";
    // The comma goes before every rider but the first, and the same pattern is used for traps
    // below.
    for (size_t r = 0; r < report.riders.size(); ++r) {
        const RiderReport& rider = report.riders[r];
        out << (r > 0 ? "," : "") << "{\"bike\":" << quoted(rider.bike) << ",\"purchases\":" << jsonList(rider.purchases)
            << ",\"rides\":" << rider.rides << ",\"passes\":" << (rider.traps.empty() ? "true" : "false")
            << ",\"traps\":[";
        for (size_t t = 0; t < rider.traps.size(); ++t) {
            const Trap& trap = rider.traps[t];
            out << (t > 0 ? "," : "") << "{\"square\":" << trap.square << ",\"cause\":" << quoted(causeKey(trap.cause))
                << ",\"text\":" << quoted(causeText(trap.cause)) << ",\"detail\":" << quoted(trap.detail)
                << ",\"from\":" << trap.from << ",\"seed\":" << trap.seed << ",\"fix\":" << quoted(trap.fix) << "}";
        }
        out << "],\"notes\":" << jsonList(rider.notes) << "}";
    }
    out << "],\"turnedAway\":" << jsonList(report.turnedAway) << "}";
    return out.str();
}

}  // namespace tarvex::rides
