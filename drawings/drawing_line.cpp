/*
 * Reads and writes the one-line text form of a drawing: a kind keyword, its points as dates and
 * prices, a text for notes, then key=value options. ParseDrawingLine splits the line into words,
 * starts from MakeDrawing's defaults, reads points, text and options in that order, and ends with
 * DrawingProblem so it accepts only what FormatDrawingLine can write. FormatDrawingLine writes
 * options only where they differ from the defaults and appends unknown ones verbatim;
 * QuoteDrawingValue and WordValue are the matching escape and unescape pair.
 */
#include "drawings/drawing_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "quotes/ascii_case.h"

namespace {

// A CR that does not end a line separates words like a blank, so that no word holds one that a
// line end could later swallow.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// C0 controls and DEL; used both to mask bytes in messages and to decide what must be escaped.
bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// A word as a message quotes it: at most 40 bytes, control characters as '?'.
std::string Shown(std::string_view word) {
    constexpr std::size_t kShownLength = 40;
    std::string shown(word.substr(0, kShownLength));
    for (char& c : shown) {
        if (IsControl(c)) {
            c = '?';
        }
    }
    if (word.size() > kShownLength) {
        shown += "...";
    }
    return "\"" + shown + "\"";
}

// The words of a line: runs of characters between blanks, where a double-quoted part may hold
// blanks and ends its word.
bool SplitWords(std::string_view line, std::vector<std::string_view>& words, std::string& error) {
    // One pass over the line. Inside quotes a backslash skips the next character, so an escaped
    // quote does not close the value; the closing quote must be followed by a blank or the line's
    // end. The words are views into `line` and live only as long as it.
    std::size_t at = 0;
    while (at < line.size()) {
        if (IsBlank(line[at])) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < line.size() && !IsBlank(line[at])) {
            if (line[at] != '"') {
                ++at;
                continue;
            }
            for (++at; at < line.size() && line[at] != '"'; ++at) {
                if (line[at] == '\\') {
                    ++at;
                }
            }
            if (at >= line.size()) {
                error = "a quote is not closed: " + Shown(line.substr(start));
                return false;
            }
            ++at;
            if (at < line.size() && !IsBlank(line[at])) {
                error =
                    "a quoted value runs on after its closing quote: " + Shown(line.substr(start));
                return false;
            }
        }
        words.push_back(line.substr(start, at - start));
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = AsciiLower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A word's value: a bare word as it is, a quoted one with its escapes read.
bool WordValue(std::string_view word, std::string& value, std::string& error) {
    value.clear();
    if (word.empty() || word[0] != '"') {
        if (word.find('"') != std::string_view::npos) {
            error = "a quote inside a word: " + Shown(word);
            return false;
        }
        value = word;
        return true;
    }
    // SplitWords lets a word start with a quote only if it also ends at its closing quote, so
    // dropping the first and last character leaves the inside.
    const std::string_view inside = word.substr(1, word.size() - 2);
    for (std::size_t i = 0; i < inside.size(); ++i) {
        if (inside[i] != '\\') {
            value += inside[i];
            continue;
        }
        // For \x the two characters after it must both be hex digits: \x09 gives a tab, and any
        // further digits are kept as plain characters.
        const char escaped = i + 1 < inside.size() ? inside[i + 1] : '\0';
        if (escaped == '\\' || escaped == '"') {
            value += escaped;
            i += 1;
        } else if (escaped == 'n') {
            value += '\n';
            i += 1;
        } else if (escaped == 'x' && i + 3 < inside.size() && HexValue(inside[i + 2]) >= 0 &&
                   HexValue(inside[i + 3]) >= 0) {
            value += static_cast<char>(HexValue(inside[i + 2]) * 16 + HexValue(inside[i + 3]));
            i += 3;
        } else {
            error = "an unknown escape in " + Shown(word) + " (\\\" \\\\ \\n and \\xHH are known)";
            return false;
        }
    }
    return true;
}

// from_chars takes no leading '+', so one is dropped first; the whole word must be used, and inf
// or nan fail the finite check.
bool ParseNumber(std::string_view word, double& value) {
    if (!word.empty() && word[0] == '+') {
        word.remove_prefix(1);
    }
    const auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), value);
    return problem == std::errc() && end == word.data() + word.size() && !word.empty() &&
           std::isfinite(value);
}

bool ParsePrice(std::string_view word, double& price, std::string& error) {
    if (!ParseNumber(word, price) || std::fabs(price) > kMaxDrawingPrice) {
        error = "bad price " + Shown(word) + " (a number up to 1e12)";
        return false;
    }
    return true;
}

// Two ASCII digits at `at`, below `limit`: 24 for hours and 60 for minutes and seconds, so 24:00
// and 12:60 fail.
bool TwoDigits(std::string_view text, std::size_t at, int limit, int& value) {
    if (at + 2 > text.size() || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' ||
        text[at + 1] > '9') {
        return false;
    }
    value = (text[at] - '0') * 10 + (text[at + 1] - '0');
    return value < limit;
}

// "HH:MM:SS" or "HH:MM" into seconds since midnight.
bool ParseClock(std::string_view text, int& seconds) {
    int hours = 0, minutes = 0, secs = 0;
    if ((text.size() != 5 && text.size() != 8) || !TwoDigits(text, 0, 24, hours) ||
        text[2] != ':' || !TwoDigits(text, 3, 60, minutes)) {
        return false;
    }
    if (text.size() == 8 && (text[5] != ':' || !TwoDigits(text, 6, 60, secs))) {
        return false;
    }
    seconds = hours * 3600 + minutes * 60 + secs;
    return true;
}

bool ParseDate(std::string_view word, DrawingPoint& point, std::string& error) {
    // Everything before the first T or t is the date and the rest the clock; without a T the point
    // has no time of day and seconds stays -1.
    const std::size_t t = word.find_first_of("Tt");
    point.seconds = -1;
    if (!ParseIsoDate(word.substr(0, t), point.date) ||
        (t != std::string_view::npos && !ParseClock(word.substr(t + 1), point.seconds))) {
        error = "bad date " + Shown(word) +
                " (YYYY-MM-DD from 1961 to 2099, with THH:MM:SS after it for a time of day)";
        return false;
    }
    return true;
}

bool ParseYesNo(std::string_view text, bool& value) {
    for (const char* yes : {"yes", "true", "on", "1"}) {
        if (EqualsIgnoringAsciiCase(text, yes)) {
            value = true;
            return true;
        }
    }
    for (const char* no : {"no", "false", "off", "0"}) {
        if (EqualsIgnoringAsciiCase(text, no)) {
            value = false;
            return true;
        }
    }
    return false;
}

bool ParseExtend(std::string_view text, Drawing& drawing) {
    constexpr struct {
        const char* word;
        bool left, right;
    } kExtends[] = {{"none", false, false},
                    {"left", true, false},
                    {"right", false, true},
                    {"both", true, true}};
    for (const auto& known : kExtends) {
        if (EqualsIgnoringAsciiCase(text, known.word)) {
            drawing.extendLeft = known.left;
            drawing.extendRight = known.right;
            return true;
        }
    }
    return false;
}

// Comma-separated numbers, each within kMaxFibonacciLevel either way; an empty item from a doubled
// or trailing comma fails, as does a 33rd level. The list is cleared first, so given levels
// replace the defaults.
bool ParseLevels(std::string_view text, std::vector<double>& levels) {
    levels.clear();
    while (true) {
        const std::size_t comma = text.find(',');
        double level = 0.0;
        if (!ParseNumber(text.substr(0, comma), level) || std::fabs(level) > kMaxFibonacciLevel ||
            levels.size() == kMaxFibonacciLevels) {
            return false;
        }
        levels.push_back(level);
        if (comma == std::string_view::npos) {
            return true;
        }
        text.remove_prefix(comma + 1);
    }
}

// Letters, digits, _, - and . only, so a key never holds a quote, a blank or '='.
bool IsKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

// The known options, in the order the writer writes them.
enum Option { kName, kColour, kWidth, kStyle, kExtend, kLock, kLevels, kOptionCount };
constexpr const char* kOptionKeys[kOptionCount] = {"name",   "colour", "width", "style",
                                                   "extend", "lock",   "levels"};

// An unknown key is kept whole in otherOptions with its value unread; a known key has its value
// unquoted and checked. Unquoting comes before the duplicate check, so a bad quoted value is
// reported ahead of a repeated key.
bool ParseOption(std::string_view word, Drawing& drawing, bool (&given)[kOptionCount],
                 std::string& error) {
    const std::size_t equals = word.find('=');
    const std::string_view key = word.substr(0, equals);
    if (equals == std::string_view::npos || key.empty() ||
        !std::all_of(key.begin(), key.end(), IsKeyChar)) {
        error = "expected an option as key=value, found " + Shown(word);
        return false;
    }
    int option = 0;
    while (option < kOptionCount && !EqualsIgnoringAsciiCase(key, kOptionKeys[option])) {
        ++option;
    }
    if (option == kOptionCount) {
        drawing.otherOptions.emplace_back(word);
        return true;
    }
    std::string value;
    if (!WordValue(word.substr(equals + 1), value, error)) {
        return false;
    }
    if (given[option]) {
        error = "\"" + std::string(kOptionKeys[option]) + "\" given twice";
        return false;
    }
    given[option] = true;
    bool read = true;
    switch (option) {
        case kName:
            drawing.name = value;
            // The writer leaves out an empty name, so name= with nothing after it is refused.
            read = !value.empty();
            break;
        case kColour:
            // Kept as written, letter case included, and only checked here.
            drawing.colour = value;
            read = ParseDrawingColour(value).has_value();
            break;
        case kWidth: {
            const auto [end, problem] =
                std::from_chars(value.data(), value.data() + value.size(), drawing.width);
            read = problem == std::errc() && end == value.data() + value.size() &&
                   drawing.width >= 1 && drawing.width <= kMaxLineWidth;
            break;
        }
        case kStyle:
            read = ParseLineStyle(value, drawing.style);
            break;
        case kExtend:
            read = ParseExtend(value, drawing);
            break;
        case kLock:
            read = ParseYesNo(value, drawing.locked);
            break;
        case kLevels:
            read = ParseLevels(value, drawing.levels);
            break;
    }
    if (!read) {
        error = "bad value for " + std::string(kOptionKeys[option]) + ": " + Shown(value);
    }
    return read;
}

}  // namespace

bool ParseDrawingLine(std::string_view line, Drawing& drawing, std::string& error) {
    if (line.size() > kMaxDrawingLineLength) {
        error = "a line longer than " + std::to_string(kMaxDrawingLineLength) + " characters";
        return false;
    }
    std::vector<std::string_view> words;
    if (!SplitWords(line, words, error)) {
        return false;
    }
    DrawingKind kind = DrawingKind::kTrend;
    if (words.empty() || !ParseDrawingKind(words[0], kind)) {
        // An empty line is reported as the unknown kind "".
        error = "unknown kind " + Shown(words.empty() ? "" : words[0]) +
                " (trend, horizontal, vertical, fibonacci or text)";
        return false;
    }
    // Starting from MakeDrawing's defaults means an option the line leaves out keeps the value
    // FormatDrawingLine omits it for.
    drawing = MakeDrawing(kind);
    std::size_t at = 1;
    // Gives an empty view past the last word, which the text check below takes as missing.
    const auto next = [&words, &at]() -> std::string_view {
        return at < words.size() ? words[at++] : std::string_view();
    };
    const auto missing = [&error, kind](const char* what) {
        error = std::string("a ") + DrawingKindName(kind) + " needs " + what;
        return false;
    };
    const int points = PointCount(kind);
    // Each point takes a date unless horizontal and a price unless vertical: "horizontal 12.5"
    // gives one point at price 12.5 with no date.
    for (int i = 0; i < points; ++i) {
        DrawingPoint& point = drawing.points[static_cast<std::size_t>(i)];
        if (kind != DrawingKind::kHorizontal) {
            if (at >= words.size()) {
                return missing(points == 2 ? "two points, each a date and a price"
                               : kind == DrawingKind::kVertical ? "a date"
                                                                : "a date and a price");
            }
            if (!ParseDate(next(), point, error)) {
                return false;
            }
        }
        if (kind != DrawingKind::kVertical) {
            if (at >= words.size()) {
                return missing(points == 2 ? "two points, each a date and a price" : "a price");
            }
            if (!ParsePrice(next(), point.price, error)) {
                return false;
            }
        }
    }
    if (kind == DrawingKind::kText) {
        const std::string_view word = next();
        // A bare word holding '=' is an option, not the text, so a note whose text holds '=' must
        // be quoted to be read.
        if (word.empty() || (word[0] != '"' && word.find('=') != std::string_view::npos)) {
            return missing("its text after its point, in quotes when it has blanks");
        }
        if (!WordValue(word, drawing.text, error)) {
            return false;
        }
    }
    bool given[kOptionCount] = {};
    while (at < words.size()) {
        if (!ParseOption(next(), drawing, given, error)) {
            return false;
        }
    }
    if (kind == DrawingKind::kFibonacci && drawing.levels.empty()) {
        drawing.levels = DefaultFibonacciLevels();
    }
    // A last pass over every limit; its message follows the kind's name, as in "a horizontal line
    // with a width outside 1 to 20".
    if (std::string problem = DrawingProblem(drawing); !problem.empty()) {
        error = "a " + std::string(DrawingKindName(kind)) + " with " + problem;
        return false;
    }
    return true;
}

std::string FormatDrawingPrice(double price) {
    char text[400];
    // Fixed notation with the shortest digits that read back the same, so 12.5 stays 12.5;
    // non-zero values below 1e-4 take the shorter of fixed and scientific, which avoids long runs
    // of zeros.
    const bool tiny = price != 0.0 && std::fabs(price) < 1e-4;
    const auto written =
        tiny ? std::to_chars(text, text + sizeof text, price)
             : std::to_chars(text, text + sizeof text, price, std::chars_format::fixed);
    return std::string(text, written.ptr);
}

std::string FormatDrawingDate(const DrawingPoint& point) {
    std::string text = IsoDate(point.date);
    if (point.HasTime()) {
        char clock[16];
        std::snprintf(clock, sizeof clock, "T%02d:%02d:%02d", point.seconds / 3600 % 100,
                      point.seconds / 60 % 60, point.seconds % 60);
        text += clock;
    }
    return text;
}

std::string QuoteDrawingValue(std::string_view text) {
    // Bare only when non-empty and free of blanks, controls, quotes and backslashes; otherwise
    // quoted with the escapes WordValue reads: say "hi" becomes "say \"hi\"", a CR becomes \x0d,
    // and a tab stays as it is, since quotes may hold blanks.
    const bool plain = !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
        return IsBlank(c) || IsControl(c) || c == '"' || c == '\\';
    });
    if (plain) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (IsControl(c) && c != '\t') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string FormatDrawingLine(const Drawing& drawing) {
    std::string line = DrawingKindKeyword(drawing.kind);
    for (int i = 0; i < PointCount(drawing.kind); ++i) {
        const DrawingPoint& point = drawing.points[static_cast<std::size_t>(i)];
        if (drawing.kind != DrawingKind::kHorizontal) {
            line += ' ' + FormatDrawingDate(point);
        }
        if (drawing.kind != DrawingKind::kVertical) {
            line += ' ' + FormatDrawingPrice(point.price);
        }
    }
    if (drawing.kind == DrawingKind::kText) {
        const std::string quoted = QuoteDrawingValue(drawing.text);
        // A bare text holding '=' would read back as an option, so a note's text is always written
        // in quotes.
        line += ' ' + (quoted[0] == '"' ? quoted : '"' + quoted + '"');
    }
    // Options go out in kOptionKeys order and only when they differ from MakeDrawing's defaults,
    // which the reader falls back to.
    const auto option = [&line](Option key, const std::string& value) {
        line += ' ';
        line += kOptionKeys[key];
        line += '=' + value;
    };
    if (!drawing.name.empty()) {
        option(kName, QuoteDrawingValue(drawing.name));
    }
    if (!drawing.colour.empty()) {
        option(kColour, QuoteDrawingValue(drawing.colour));
    }
    if (drawing.width != 1) {
        option(kWidth, std::to_string(drawing.width));
    }
    if (drawing.style != LineStyle::kSolid) {
        option(kStyle, LineStyleKeyword(drawing.style));
    }
    if (drawing.extendLeft || drawing.extendRight) {
        option(kExtend, drawing.extendLeft && drawing.extendRight ? "both"
                        : drawing.extendLeft                      ? "left"
                                                                  : "right");
    }
    if (drawing.locked) {
        option(kLock, "yes");
    }
    // Written only when edited; the numbers hold no blanks, so the comma list needs no quoting.
    if (drawing.kind == DrawingKind::kFibonacci && drawing.levels != DefaultFibonacciLevels()) {
        std::string levels;
        for (const double level : drawing.levels) {
            levels += (levels.empty() ? "" : ",") + FormatDrawingPrice(level);
        }
        option(kLevels, levels);
    }
    // Unknown options go last, each exactly as it was read.
    for (const std::string& other : drawing.otherOptions) {
        line += ' ' + other;
    }
    return line;
}
