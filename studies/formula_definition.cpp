/*
 * Turns a formula's text into a FormulaDefinition line by line, stopping at the first fault and
 * reporting it with its line and column. ParseFormulaText splits the text into lines, refuses
 * control characters and hands each line to a FormulaReader. The reader picks the line's kind by
 * its first word and walks it with a LineReader, which keeps a byte offset into the line. The
 * reader fills a local definition, remembers every parameter name and line label to refuse
 * repeats, and records whether a placement was given; Finish must run after the last line. The
 * caller's definition is replaced only when every line and Finish succeed.
 */
#include "studies/formula_definition.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "quotes/ascii_case.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9');
}

// One line of the text, read word by word.
class LineReader {
public:
    // m_at is a byte offset into the line, and every reading method skips blanks before it reads.
    LineReader(std::string_view line, int number) : m_line(line), m_number(number) {}

    void SkipBlanks() {
        while (m_at < m_line.size() && IsBlank(m_line[m_at])) {
            ++m_at;
        }
    }
    // Not a pure query: it consumes the blanks it skips, so At() afterwards points at the next
    // non-blank byte.
    bool AtEnd() {
        SkipBlanks();
        return m_at >= m_line.size();
    }
    std::size_t At() const { return m_at; }
    std::string_view Rest() const { return m_line.substr(m_at); }
    // The next run of non-blank characters.
    std::string_view Word() {
        SkipBlanks();
        const std::size_t start = m_at;
        // Stops only at a blank, so "a=b" or "14#" comes back as a single word.
        while (m_at < m_line.size() && !IsBlank(m_line[m_at])) {
            ++m_at;
        }
        return m_line.substr(start, m_at - start);
    }
    // A name: letters, digits and underscores, not starting with a digit.
    std::string_view Name() {
        SkipBlanks();
        const std::size_t start = m_at;
        // When the first byte cannot start a name, the view is empty and m_at stays where it was,
        // so callers can report the error at that spot.
        if (m_at < m_line.size() && IsNameStart(m_line[m_at])) {
            while (m_at < m_line.size() && IsNameChar(m_line[m_at])) {
                ++m_at;
            }
        }
        return m_line.substr(start, m_at - start);
    }
    bool Take(char c) {
        SkipBlanks();
        if (m_at < m_line.size() && m_line[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    int Number() const { return m_number; }
    int ColumnAt(std::size_t at) const { return FormulaColumnOf(m_line, at); }
    // Errors are positioned by byte offset and turned into a character column, so UTF-8 before the
    // fault counts once per character.
    FormulaTextError ErrorAt(std::size_t at, std::string message) const {
        return {m_number, FormulaColumnOf(m_line, at), std::move(message)};
    }
    FormulaTextError Error(std::string message) const { return ErrorAt(m_at, std::move(message)); }

private:
    std::string_view m_line;
    int m_number;
    std::size_t m_at = 0;
};

// A number as the file writes it: an optional minus, digits, and a point with digits after it.
std::optional<double> ReadNumber(std::string_view word) {
    std::string_view digits = word;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        digits.remove_prefix(1);
    }
    const auto point = digits.find('.');
    const auto allDigits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::string_view whole = digits.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    // Worked cases: "1." is refused because a point needs digits after it, "-" is refused because
    // nothing is left, and "-2.5" passes to the conversion below.
    if (whole.size() + fraction.size() == 0 || !allDigits(whole) || !allDigits(fraction) ||
        (point != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    double value = 0.0;
    // std::from_chars does not accept a leading '+', so it is stepped over here; a '-' is left for
    // from_chars to read.
    const char* begin = word.data() + (word.front() == '+' ? 1 : 0);
    const auto result = std::from_chars(begin, word.data() + word.size(), value);
    // A value too large for a double makes from_chars report an error, so it is refused rather
    // than read as infinity.
    if (result.ec != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

bool Named(std::string_view word, std::string_view keyword) {
    return EqualsIgnoringAsciiCase(word, keyword);
}

class FormulaReader {
public:
    explicit FormulaReader(FormulaDefinition& formula) : m_formula(formula) {}

    // Reads line `number`; false with `error` set for a fault.
    bool Line(std::string_view text, int number, FormulaTextError& error) {
        LineReader line(text, number);
        // A line is skipped when it is blank or its first non-blank character is '#'. A '#' after
        // other words does not start a comment.
        if (line.AtEnd() || line.Rest().front() == '#') {
            return true;
        }
        const std::size_t start = line.At();
        // The keyword is a whole blank-delimited word, so "param" must be followed by a blank;
        // "paramn" is reported as an unknown kind.
        const std::string_view keyword = line.Word();
        if (Named(keyword, "param")) {
            return Parameter(line, error);
        }
        if (Named(keyword, "line")) {
            return OutputLine(line, number, error);
        }
        if (Named(keyword, "over") || Named(keyword, "pane")) {
            return Placement(line, text, Named(keyword, "pane"), start, error);
        }
        error = line.ErrorAt(
            start, "expected param, line, pane or over price, not '" + std::string(keyword) + "'");
        return false;
    }

    bool Finish(FormulaTextError& error) {
        if (m_formula.lines.empty()) {
            error = {0, 0, "the formula has no line: write one as line LABEL = EXPRESSION"};
            return false;
        }
        return true;
    }

private:
    // A parameter's or a line's name: new in the formula; `column` receives its column.
    bool NewName(LineReader& line, const char* what, std::string& name, int& column,
                 FormulaTextError& error) {
        // The comma operator skips blanks first, so `at` is the name's own byte offset.
        const std::size_t at = (line.SkipBlanks(), line.At());
        column = line.ColumnAt(at);
        name = std::string(line.Name());
        if (name.empty()) {
            error = line.Error(std::string("expected the ") + what +
                               "'s name: letters, digits and underscores");
            return false;
        }
        for (const std::string& taken : m_names) {
            if (EqualsIgnoringAsciiCase(taken, name)) {
                error = line.ErrorAt(at, "the name " + name + " is given twice");
                return false;
            }
        }
        // The name is kept before '=' is checked. Parameters and labels share this list, so "n" as
        // a parameter also blocks a line labelled "N".
        m_names.push_back(name);
        if (!line.Take('=')) {
            error = line.Error("expected '=' after " + name);
            return false;
        }
        return true;
    }

    bool Parameter(LineReader& line, FormulaTextError& error) {
        // The limit is checked before anything is read, and offset 0 reports the fault at column
        // 1.
        if (static_cast<int>(m_formula.parameters.size()) >= kMaxFormulaParameters) {
            error = line.ErrorAt(0, "a formula takes at most " +
                                        std::to_string(kMaxFormulaParameters) + " parameters");
            return false;
        }
        FormulaParameter parameter;
        parameter.lineNumber = line.Number();
        if (!NewName(line, "parameter", parameter.name, parameter.nameColumn, error)) {
            return false;
        }
        const std::size_t at = (line.SkipBlanks(), line.At());
        const std::string_view word = line.Word();
        // The default must be one blank-delimited word, so "n = 14#" fails here rather than at the
        // end-of-line check.
        const std::optional<double> value = ReadNumber(word);
        if (!value) {
            error =
                line.ErrorAt(at, "expected the parameter's default, a number such as 14 or 2.5");
            return false;
        }
        if (!line.AtEnd()) {
            error = line.Error("unexpected '" + std::string(line.Word()) + "' after the default");
            return false;
        }
        parameter.defaultValue = *value;
        // `written` keeps the text as typed, such as "-2.5", but drops a leading '+' to match what
        // was parsed.
        parameter.written = std::string(word.front() == '+' ? word.substr(1) : word);
        m_formula.parameters.push_back(std::move(parameter));
        return true;
    }

    bool OutputLine(LineReader& line, int number, FormulaTextError& error) {
        if (static_cast<int>(m_formula.lines.size()) >= kMaxFormulaLines) {
            error = line.ErrorAt(
                0, "a formula has at most " + std::to_string(kMaxFormulaLines) + " lines");
            return false;
        }
        FormulaLine output;
        output.lineNumber = number;
        if (!NewName(line, "line", output.label, output.labelColumn, error)) {
            return false;
        }
        line.SkipBlanks();
        // This is a byte offset from 0, unlike the character columns from 1 in errors.
        output.expressionColumn = static_cast<int>(line.At());
        std::string_view expression = line.Rest();
        // The options at the end: histogram, colour=NAME.
        for (;;) {
            while (!expression.empty() && IsBlank(expression.back())) {
                expression.remove_suffix(1);
            }
            // Options are peeled off the end, one blank-delimited word at a time. For "sma(k, 3)
            // colour=red", the word "colour=red" sets colour 4, then "3)" is not an option and the
            // loop stops with "sma(k, 3)". An option with no blank before it stays part of the
            // expression.
            const auto blank = expression.find_last_of(" \t");
            if (blank == std::string_view::npos) {
                break;
            }
            const std::string_view word = expression.substr(blank + 1);
            const auto equals = word.find('=');
            const std::string_view key = word.substr(0, equals);
            // The whole word is compared, so "histogram=1" is neither option and ends the scan as
            // part of the expression.
            if (Named(word, "histogram")) {
                output.histogram = true;
            } else if (equals != std::string_view::npos &&
                       (Named(key, "colour") || Named(key, "color"))) {
                const std::optional<int> color = PaletteIndexNamed(word.substr(equals + 1));
                if (!color) {
                    std::string names;
                    for (const std::string& name : PaletteNames()) {
                        names += (names.empty() ? "" : ", ") + name;
                    }
                    const std::size_t at =
                        static_cast<std::size_t>(output.expressionColumn) + blank + 1 + equals + 1;
                    error = line.ErrorAt(at, "a colour is one of " + names);
                    return false;
                }
                // The scan runs from the right, so when colour= appears twice the leftmost one is
                // assigned last and wins.
                output.color = *color;
            } else {
                break;
            }
            expression = expression.substr(0, blank);
        }
        if (expression.empty()) {
            error = line.Error("expected the line's expression after '='");
            return false;
        }
        output.expression = std::string(expression);
        m_formula.lines.push_back(std::move(output));
        return true;
    }

    bool Placement(LineReader& line, std::string_view text, bool pane, std::size_t start,
                   FormulaTextError& error) {
        // Both "over" and "pane" count, so any second placement line is refused, whichever kind
        // came first.
        if (m_placed) {
            error = line.ErrorAt(start, "the formula says where it is drawn twice");
            return false;
        }
        m_placed = true;
        StudyPlacement& placement = m_formula.placement;
        if (!pane) {
            const std::size_t at = (line.SkipBlanks(), line.At());
            if (!Named(line.Word(), "price") || !line.AtEnd()) {
                error = line.ErrorAt(at, "write over price, or pane for a pane of its own");
                return false;
            }
            // "over price" takes no other words and restores the definition's default placement.
            placement = FormulaDefinition().placement;
            return true;
        }
        // "pane" starts from a value-initialized placement, so only the levels and scale written
        // after it are set.
        placement = {};
        // The words after pane, each with its place: levels N..., scale LOW HIGH, either first.
        std::vector<std::pair<std::string_view, std::size_t>> words;
        // Each word is kept with its byte offset so later errors can point at it.
        while (!line.AtEnd()) {
            const std::size_t at = line.At();
            words.push_back({line.Word(), at});
        }
        bool levels = false;
        bool scale = false;
        std::size_t i = 0;
        while (i < words.size()) {
            const auto [word, at] = words[i++];
            if (Named(word, "levels") && !levels) {
                levels = true;
                // Levels take every number that follows, stopping at the first word that is not
                // one. In "levels 20 80 scale 0 100" that word is "scale".
                while (i < words.size() && ReadNumber(words[i].first)) {
                    placement.levels.push_back(*ReadNumber(words[i++].first));
                }
                if (placement.levels.empty()) {
                    // When no word follows "levels", the error points just past the line's end.
                    error = line.ErrorAt(i < words.size() ? words[i].second : text.size(),
                                         "expected a level, a number");
                    return false;
                }
            } else if (Named(word, "scale") && !scale) {
                scale = true;
                double bounds[2] = {0.0, 0.0};
                // Both bounds must be present as the next two words. A missing or non-number word
                // leaves `read` false.
                bool read = i + 1 < words.size();
                for (std::size_t k = 0; read && k < 2; ++k) {
                    const std::optional<double> value = ReadNumber(words[i + k].first);
                    read = value.has_value();
                    bounds[k] = value.value_or(0.0);
                }
                // The negated comparison refuses equal bounds as well as reversed ones.
                if (!read || !(bounds[0] < bounds[1])) {
                    error = line.ErrorAt(at,
                                         "write the scale as scale LOW HIGH, the low below "
                                         "the high");
                    return false;
                }
                placement.fixedScale = true;
                placement.low = bounds[0];
                placement.high = bounds[1];
                i += 2;
            } else {
                error = line.ErrorAt(
                    at, "expected levels or scale after pane, not '" + std::string(word) + "'");
                return false;
            }
        }
        return true;
    }

    FormulaDefinition& m_formula;
    std::vector<std::string> m_names;
    bool m_placed = false;
};

}  // namespace

bool ParseFormulaText(std::string_view name, std::string_view text, FormulaDefinition& formula,
                      FormulaTextError& error) {
    // The definition is built locally, so the caller's `formula` is left as it was whenever
    // parsing fails.
    FormulaDefinition read;
    read.name = std::string(name);
    // The text is stored before the leading bytes below are dropped, so `text` keeps exactly what
    // was passed in.
    read.text = std::string(text);
    if (text.size() > kMaxFormulaFileBytes) {
        error = {0, 0,
                 "the formula is longer than " + std::to_string(kMaxFormulaFileBytes) + " bytes"};
        return false;
    }
    // These three leading bytes are dropped only at the very start of the text, before lines are
    // split.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    FormulaReader reader(read);
    int number = 0;
    // `number == 0` makes empty text still read one empty line, which then fails in Finish. With
    // "a\nb\n", two lines are read and the loop ends once the text after the last newline is
    // empty.
    while (!text.empty() || number == 0) {
        ++number;
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // A '\r' is removed only at the line's end, so CRLF files read cleanly. A '\r' elsewhere
        // fails the control check below.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Bytes from 0x80 up pass this check, so UTF-8 text is allowed; only bytes below 0x20
        // other than tab are refused.
        const auto control = std::find_if(line.begin(), line.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 && c != '\t';
        });
        if (control != line.end()) {
            error = {number,
                     FormulaColumnOf(line, static_cast<std::size_t>(control - line.begin())),
                     "the formula is not text: it holds a control character"};
            return false;
        }
        if (!reader.Line(line, number, error)) {
            return false;
        }
    }
    if (!reader.Finish(error)) {
        return false;
    }
    formula = std::move(read);
    return true;
}

std::string FormulaNameProblem(std::string_view name) {
    if (name.empty()) {
        return "a formula needs a name";
    }
    // The limit is in bytes; accepted names are ASCII only, so bytes and characters agree.
    if (name.size() > kMaxFormulaNameLength) {
        return "a formula's name is at most " + std::to_string(kMaxFormulaNameLength) +
               " characters";
    }
    // An empty return means the name is acceptable.
    if (!IsNameStart(name.front()) || !std::all_of(name.begin(), name.end(), IsNameChar)) {
        return "a formula's name is letters, digits and underscores, starting with a letter or an "
               "underscore";
    }
    return {};
}

const std::vector<std::string>& PaletteNames() {
    // The order fixes the palette index, so "red" is 4 and "white" is 7.
    static const std::vector<std::string> names = {"black", "blue",    "green",  "cyan",
                                                   "red",   "magenta", "yellow", "white"};
    return names;
}

std::optional<int> PaletteIndexNamed(std::string_view name) {
    const std::vector<std::string>& names = PaletteNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (EqualsIgnoringAsciiCase(name, names[i])) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

int FormulaColumnOf(std::string_view line, std::size_t at) {
    int column = 1;
    for (std::size_t i = 0; i < std::min(at, line.size()); ++i) {
        // UTF-8 continuation bytes (10xxxxxx) are not counted. In "é=", the '=' at byte 2 is
        // column 2, and an offset past the line's end is clamped to its length.
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return column;
}

std::string DescribeFormulaTextError(const FormulaTextError& error) {
    if (error.line <= 0) {
        return error.message;
    }
    return "line " + std::to_string(error.line) +
           (error.column > 0 ? ", column " + std::to_string(error.column) : std::string()) + ": " +
           error.message;
}
