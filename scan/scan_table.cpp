/*
 * Formats scan matches as table text and puts them in order. The helpers turn values, dates,
 * symbols and names into the strings ScanCsv writes. SortScanMatches reuses the same symbol and
 * name text, plus a numeric date key, so the sort follows what the table shows. Each match points
 * at its security by `row` into the directory's securities. ScanCsv writes the header from the
 * query's columns and the values from each match's columns, so the two must line up one to one.
 */
#include "scan/scan_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "quotes/csv_writer.h"
#include "quotes/text_encoding.h"

namespace {

// The cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

std::string ScanValueText(double value) {
    if (!std::isfinite(value)) {
        return {};
    }
    char text[64];
    // The round trip through float picks values that are exactly single-precision. to_chars then
    // gives their shortest form: 101.23f prints "101.23", where "%.10g" would print "101.2300034".
    const auto single = static_cast<float>(value);
    if (static_cast<double>(single) == value) {
        const auto written = std::to_chars(text, text + sizeof text, single);
        return std::string(text, written.ptr);
    }
    const int length = std::snprintf(text, sizeof text, "%.10g", value);
    // snprintf returns the length it wanted, or a negative number on failure; the clamp keeps the
    // copy inside the buffer, and a failure gives an empty string.
    return std::string(text, static_cast<std::size_t>(std::clamp(length, 0, 63)));
}

std::string ScanDateText(const ScanMatch& match) {
    std::string text = IsoDate(match.date);
    // A negative `seconds` marks a bar without a time of day, which shows the date alone.
    if (match.seconds >= 0) {
        text += ' ';
        text += ClockTime(match.seconds, match.seconds % 60 != 0);
    }
    return text;
}

double ScanDateKey(const ScanMatch& match) {
    // Days times 86400 plus the seconds, with no time counting as midnight. Example: date 2 at
    // 34500 seconds gives 207300, and a daily bar on that day gives 172800, so it sorts first.
    return static_cast<double>(match.date) * 86400.0 + std::max(0, match.seconds);
}

std::string ScanSymbolText(const ScanSecurity& security) {
    return Windows1252ToUtf8(security.symbol);
}

std::string ScanNameText(const ScanSecurity& security) {
    std::string name = Windows1252ToUtf8(security.name);
    // Blanks are trimmed after the conversion, so only trailing spaces go; other padding stays.
    while (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    return name;
}

std::string ScanCsv(const ScanDirectory& directory, const ScanQuery& query,
                    const std::vector<ScanMatch>& matches) {
    std::string out;
    CsvLineWriter line(out);
    // These four fixed columns come before the query's labels, matching the four fixed fields of
    // every line below.
    for (const char* column : {"symbol", "name", "date", "close"}) {
        line.Field(column);
    }
    for (const ScanColumn& column : query.columns) {
        line.Field(column.label);
    }
    line.End();
    for (const ScanMatch& match : matches) {
        const ScanSecurity& security = directory.securities[static_cast<std::size_t>(match.row)];
        line.Field(ScanSymbolText(security));
        line.Field(ScanNameText(security));
        line.Field(ScanDateText(match));
        line.Field(ScanValueText(match.close));
        for (const double value : match.columns) {
            line.Field(ScanValueText(value));
        }
        line.End();
    }
    return out;
}

bool SortScanMatches(std::vector<ScanMatch>& matches, const ScanDirectory& directory,
                     const ScanQuery& query, std::string_view key, std::string& error) {
    bool descending = false;
    std::string label(key);
    // The last colon splits off the order: "gain:DESC" sorts column "gain" falling. A suffix other
    // than asc or desc leaves the key whole, so "a:b" is looked up as a column named "a:b".
    const std::size_t colon = label.rfind(':');
    if (colon != std::string::npos) {
        const std::string order = Lower(std::string_view(label).substr(colon + 1));
        if (order == "desc" || order == "asc") {
            descending = order == "desc";
            label.erase(colon);
        }
    }
    const std::string wanted = Lower(label);
    int column = -1;
    // A query column wins over a built-in name: a column labelled "close" sorts by that column,
    // not the bar's close. If several columns match, the last one counts.
    for (std::size_t i = 0; i < query.columns.size(); ++i) {
        if (Lower(query.columns[i].label) == wanted) {
            column = static_cast<int>(i);
        }
    }
    auto text = [&](const ScanMatch& match) {
        const ScanSecurity& security = directory.securities[static_cast<std::size_t>(match.row)];
        return wanted == "symbol" ? ScanSymbolText(security) : ScanNameText(security);
    };
    auto number = [&](const ScanMatch& match) {
        if (column >= 0) {
            return match.columns[static_cast<std::size_t>(column)];
        }
        return wanted == "date" ? ScanDateKey(match) : match.close;
    };
    if (column < 0 && wanted != "symbol" && wanted != "name" && wanted != "date" &&
        wanted != "close") {
        std::string labels = "symbol, name, date, close";
        for (const ScanColumn& c : query.columns) {
            labels += ", " + c.label;
        }
        error = "--sort " + std::string(key) + ": no such column (the columns are " + labels + ")";
        return false;
    }
    // Symbols and names compare as UTF-8 bytes, so case matters and the text is rebuilt at every
    // comparison.
    if (column < 0 && (wanted == "symbol" || wanted == "name")) {
        std::stable_sort(matches.begin(), matches.end(),
                         [&](const ScanMatch& a, const ScanMatch& b) {
                             return descending ? text(b) < text(a) : text(a) < text(b);
                         });
        return true;
    }
    std::stable_sort(matches.begin(), matches.end(), [&](const ScanMatch& a, const ScanMatch& b) {
        const double x = number(a);
        const double y = number(b);
        // A number sorts before NaN, and two NaNs are equal, which keeps the ordering strict and
        // weak. The test comes before the direction is applied, so values that are not numbers
        // stay last in both orders.
        if (std::isnan(x) || std::isnan(y)) {
            return !std::isnan(x) && std::isnan(y);
        }
        return descending ? y < x : x < y;
    });
    return true;
}
