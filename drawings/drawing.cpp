/*
 * Describes each drawing kind, line style and named colour in small lookup tables, and turns them
 * to and from the words a drawings line uses. DrawingProblem holds every limit a drawing must
 * keep, so the line reader and the file writer accept the same drawings. PriceOfFloat turns a
 * bar's float price into the double with the fewest digits, so a point snapped to a bar stores the
 * short decimal the float stands for.
 */
#include "drawings/drawing.h"

#include <charconv>
#include <cmath>

#include "quotes/ascii_case.h"

namespace {

// One row per kind: its keyword in a drawings line, its name in messages, and how many points
// place it.
struct Kind {
    DrawingKind kind;
    const char* keyword;
    const char* name;
    int points;
};
constexpr Kind kKinds[] = {
    {DrawingKind::kTrend, "trend", "trend line", 2},
    {DrawingKind::kHorizontal, "horizontal", "horizontal line", 1},
    {DrawingKind::kVertical, "vertical", "vertical line", 1},
    {DrawingKind::kFibonacci, "fibonacci", "Fibonacci retracement", 2},
    {DrawingKind::kText, "text", "text note", 1},
};

// Searches the rows linearly; a value no row holds gets the first row, so PointCount, the keyword
// and the name always return a row's values.
const Kind& KindRow(DrawingKind kind) {
    for (const Kind& known : kKinds) {
        if (known.kind == kind) {
            return known;
        }
    }
    return kKinds[0];
}

constexpr struct {
    LineStyle style;
    const char* keyword;
} kStyles[] = {{LineStyle::kSolid, "solid"},
               {LineStyle::kDash, "dash"},
               {LineStyle::kDot, "dot"},
               {LineStyle::kDashDot, "dashdot"}};

// The sixteen basic colours of HTML and CSS, with their usual other names, and the few more a
// chart's lines are commonly given.
constexpr struct {
    const char* name;
    DrawingRgb rgb;
} kColourNames[] = {
    {"black", {0, 0, 0}},       {"silver", {192, 192, 192}}, {"gray", {128, 128, 128}},
    {"grey", {128, 128, 128}},  {"white", {255, 255, 255}},  {"maroon", {128, 0, 0}},
    {"red", {255, 0, 0}},       {"purple", {128, 0, 128}},   {"fuchsia", {255, 0, 255}},
    {"magenta", {255, 0, 255}}, {"green", {0, 128, 0}},      {"lime", {0, 255, 0}},
    {"olive", {128, 128, 0}},   {"yellow", {255, 255, 0}},   {"navy", {0, 0, 128}},
    {"blue", {0, 0, 255}},      {"teal", {0, 128, 128}},     {"aqua", {0, 255, 255}},
    {"cyan", {0, 255, 255}},    {"orange", {255, 165, 0}},   {"brown", {165, 42, 42}},
    {"pink", {255, 192, 203}},  {"gold", {255, 215, 0}},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = AsciiLower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// NaN and infinities fail as well as magnitudes past kMaxDrawingPrice; exactly 1e12 passes.
bool PriceInRange(double price) {
    return std::isfinite(price) && std::fabs(price) <= kMaxDrawingPrice;
}

// False at the first C0 control or DEL byte. A tab always passes, a line break only when
// lineBreaks is set, and bytes of 0x80 and above pass, so UTF-8 text is kept.
bool TextHasNoControls(std::string_view text, bool lineBreaks) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && !(lineBreaks && c == '\n') && c != '\t') || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

}  // namespace

const std::vector<double>& DefaultFibonacciLevels() {
    // Built once on first use; MakeDrawing copies it, and FormatDrawingLine compares against it to
    // leave default levels out of a line.
    static const std::vector<double> levels = {0.0, 23.6, 38.2, 50.0, 61.8, 78.6, 100.0};
    return levels;
}

Drawing MakeDrawing(DrawingKind kind) {
    Drawing drawing;
    drawing.kind = kind;
    if (kind == DrawingKind::kFibonacci) {
        drawing.levels = DefaultFibonacciLevels();
    }
    return drawing;
}

int PointCount(DrawingKind kind) {
    return KindRow(kind).points;
}

bool IsPriceLine(DrawingKind kind) {
    return kind == DrawingKind::kTrend || kind == DrawingKind::kHorizontal;
}

const char* DrawingKindKeyword(DrawingKind kind) {
    return KindRow(kind).keyword;
}

// Compares without regard to case, so TREND and Trend both read; on failure `kind` is left as it
// was.
bool ParseDrawingKind(std::string_view keyword, DrawingKind& kind) {
    for (const auto& known : kKinds) {
        if (EqualsIgnoringAsciiCase(keyword, known.keyword)) {
            kind = known.kind;
            return true;
        }
    }
    return false;
}

const char* DrawingKindName(DrawingKind kind) {
    return KindRow(kind).name;
}

const char* LineStyleKeyword(LineStyle style) {
    for (const auto& known : kStyles) {
        if (known.style == style) {
            return known.keyword;
        }
    }
    return "";
}

bool ParseLineStyle(std::string_view keyword, LineStyle& style) {
    for (const auto& known : kStyles) {
        if (EqualsIgnoringAsciiCase(keyword, known.keyword)) {
            style = known.style;
            return true;
        }
    }
    return false;
}

// The # form is taken only at exactly 4 or 7 characters. Each pair of hex digits is one channel,
// and in the short form the one digit is used twice, so #f80 reads as 0xff, 0x88, 0x00 = 255, 136,
// 0. Any other text, # with another length included, is looked up by name.
std::optional<DrawingRgb> ParseDrawingColour(std::string_view text) {
    if (!text.empty() && text[0] == '#' && (text.size() == 7 || text.size() == 4)) {
        const bool shortForm = text.size() == 4;
        int channels[3];
        for (int i = 0; i < 3; ++i) {
            const int high = HexDigit(text[shortForm ? 1 + i : 1 + 2 * i]);
            const int low = HexDigit(text[shortForm ? 1 + i : 2 + 2 * i]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            channels[i] = high * 16 + low;
        }
        return DrawingRgb{static_cast<unsigned char>(channels[0]),
                          static_cast<unsigned char>(channels[1]),
                          static_cast<unsigned char>(channels[2])};
    }
    for (const auto& known : kColourNames) {
        if (EqualsIgnoringAsciiCase(text, known.name)) {
            return known.rgb;
        }
    }
    return std::nullopt;
}

// Checks the rules in a fixed order and returns the first one broken, worded to follow "a <kind
// name> with " as ParseDrawingLine prefixes it. Only the first PointCount(kind) points are
// checked, so the unused second point of a one-point kind is not looked at.
std::string DrawingProblem(const Drawing& drawing) {
    const int points = PointCount(drawing.kind);
    for (int i = 0; i < points; ++i) {
        const DrawingPoint& point = drawing.points[static_cast<std::size_t>(i)];
        // A horizontal line needs no date and a vertical line no price; date 0 marks a point never
        // given one, while seconds of -1 (no time of day) passes.
        if (drawing.kind != DrawingKind::kHorizontal && point.date == 0) {
            return "a point has no date";
        }
        if (point.seconds >= 24 * 3600 || point.seconds < -1) {
            return "a time of day past 23:59:59";
        }
        if (drawing.kind != DrawingKind::kVertical && !PriceInRange(point.price)) {
            return "a price that is not a number up to 1e12";
        }
    }
    if (drawing.name.size() > kMaxDrawingNameLength || !TextHasNoControls(drawing.name, false)) {
        return "a name longer than 64 characters or with control characters";
    }
    // The colour is kept as written, so it is parsed again here so that the writer only writes a
    // colour the reader accepts.
    if (!drawing.colour.empty() && !ParseDrawingColour(drawing.colour)) {
        return "an unknown colour \"" + drawing.colour + "\"";
    }
    if (drawing.width < 1 || drawing.width > kMaxLineWidth) {
        return "a width outside 1 to 20";
    }
    if (drawing.kind == DrawingKind::kFibonacci) {
        if (drawing.levels.empty() || drawing.levels.size() > kMaxFibonacciLevels) {
            return "no levels, or more than 32";
        }
        for (const double level : drawing.levels) {
            if (!std::isfinite(level) || std::fabs(level) > kMaxFibonacciLevel) {
                return "a level outside -1000 to 1000 %";
            }
        }
    } else if (!drawing.levels.empty()) {
        return "levels on a drawing other than a Fibonacci retracement";
    }
    if ((drawing.extendLeft || drawing.extendRight) && drawing.kind != DrawingKind::kTrend &&
        drawing.kind != DrawingKind::kFibonacci) {
        return "an extension on a drawing that is not a trend line or a Fibonacci retracement";
    }
    // Options of unknown keys are written back verbatim, so each must still hold a '=' and no
    // control byte to be read again.
    for (const std::string& option : drawing.otherOptions) {
        if (option.find('=') == std::string::npos || !TextHasNoControls(option, false)) {
            return "an option kept from a newer version that is no key=value";
        }
    }
    if (drawing.kind == DrawingKind::kText) {
        if (drawing.text.empty() || drawing.text.size() > kMaxDrawingTextLength) {
            return "a note without text or longer than 1000 characters";
        }
    } else if (!drawing.text.empty()) {
        return "text on a drawing that is not a text note";
    }
    return "";
}

// to_chars gives the shortest decimal that reads back as the same float, and from_chars reads that
// decimal as the nearest double: 4.1f becomes "4.1" and then 4.1. If that read fails, price keeps
// the widened float.
double PriceOfFloat(float value) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double price = value;
    std::from_chars(text, written.ptr, price);
    return price;
}
