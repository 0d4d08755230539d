/*
 * Converts study choices to and from text. ParseStudyText turns "keyword:a,b" into a StudyChoice,
 * checking it against its row of the study table. The other functions build line names, titles and
 * command text from the choice's parameters. Whole-number parameters are printed as digits, while
 * decimal ones keep the text they were written with, held in `written`, so names repeat the user's
 * spelling. Parsing starts from DefaultStudy, so trailing parameters that are left out keep their
 * defaults, and the caller's study is assigned only after every field and the row's rule have
 * passed.
 */
#include "studies/study_choice.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "studies/study_table.h"

namespace {

// A whole number's digits; a decimal parameter as written, else its shortest form.
std::string ValueText(const StudyChoice& study, std::size_t index) {
    // Written text wins, so "2.0" stays "2.0" and is not shortened to "2".
    if (!study.written[index].empty()) {
        return study.written[index];
    }
    const double value = study.parameters[index];
    // The 1e9 bound keeps the cast to long long in range: 20.0 gives "20". Fractional or larger
    // values take to_chars' shortest form: 2.5 gives "2.5".
    if (value == std::floor(value) && std::fabs(value) < 1e9) {
        return std::to_string(static_cast<long long>(value));
    }
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// "20,2", "12,26,9"; "" for a study without parameters.
std::string ParameterList(const StudyChoice& study) {
    std::string text;
    // The count comes from the row, not the array, so unused trailing slots holding 0 never
    // appear.
    const std::size_t count = StudyRowOf(study.kind).parameters.size();
    for (std::size_t i = 0; i < count; ++i) {
        text += (i ? "," : "") + ValueText(study, i);
    }
    return text;
}

// "(20,2)"; "" for a study without parameters.
std::string Parenthesised(const StudyChoice& study) {
    const std::string list = ParameterList(study);
    // No empty parentheses: an OBV's names and title stay bare.
    return list.empty() ? list : "(" + list + ")";
}

// The text as a message may show it: bytes outside printable ASCII become '?'.
std::string Shown(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) {
        // Whether char is signed or not, every byte from 0x80 up fails one of these two tests, as
        // do control characters and DEL.
        if (c < 0x20 || c > 0x7e) {
            c = '?';
        }
    }
    return shown;
}

bool IsDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number: digits (more than nine are out of every range anyway).
bool ReadWhole(std::string_view text, double& value) {
    if (!IsDigits(text)) {
        return false;
    }
    // Longer digit strings are not parsed, so from_chars into an int cannot overflow; 1e9 is then
    // judged by InRange like any other value.
    if (text.size() > 9) {
        value = 1e9;
        return true;
    }
    int whole = 0;
    // At most nine digits always fit an int, so the result needs no check.
    std::from_chars(text.data(), text.data() + text.size(), whole);
    value = whole;
    return true;
}

// Digits, and a decimal point with digits after it if any: "2", "2.5".
bool ReadDecimal(std::string_view text, double& value) {
    // Without a point, find gives npos and substr takes the whole text. "2." fails on the empty
    // digits after the point, and ".5" fails on the empty digits before it.
    const auto point = text.find('.');
    if (!IsDigits(text.substr(0, point)) ||
        (point != std::string_view::npos && !IsDigits(text.substr(point + 1)))) {
        return false;
    }
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be consumed, not just a leading number.
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::string NumberText(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

bool InRange(const StudyParameter& parameter, double value) {
    // Parsed whole values are already integral; this test matters for values set through
    // SetStudyParameter.
    return value >= parameter.lowest && value <= parameter.highest &&
           (!parameter.whole || value == std::floor(value));
}

// "sma, ema, ... and roc".
std::vector<std::string_view> CommaFields(std::string_view text) {
    std::vector<std::string_view> fields;
    for (;;) {
        // "20," yields "20" and an empty field; the empty field is later rejected because IsDigits
        // refuses empty text.
        const auto comma = text.find(',');
        fields.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) {
            return fields;
        }
        text.remove_prefix(comma + 1);
    }
}

// Reads field `text` into parameter `index` of `study`; a message for the user when it is not a
// value of the parameter.
std::string ReadParameter(std::string_view text, std::size_t index, StudyChoice& study) {
    const StudyParameter& parameter = StudyRowOf(study.kind).parameters[index];
    double value = 0.0;
    if (parameter.whole) {
        if (!ReadWhole(text, value) || !InRange(parameter, value)) {
            return "each period must be a whole number from " + NumberText(parameter.lowest) +
                   " to " + NumberText(parameter.highest);
        }
        // `written` is left empty (DefaultStudy cleared it), so ValueText prints the digits.
        study.parameters[index] = value;
        return {};
    }
    if (!ReadDecimal(text, value) || !InRange(parameter, value)) {
        return parameter.description + " must be a number from " + NumberText(parameter.lowest) +
               " to " + NumberText(parameter.highest);
    }
    study.parameters[index] = value;
    // Keeps the spelling: "2.50" makes the names read bb_upper(20,2.50).
    study.written[index] = std::string(text);
    return {};
}

}  // namespace

StudyChoice DefaultStudy(StudyKind kind) {
    StudyChoice study;
    study.kind = kind;
    // Replaces the member default's 10 in the first slot, so a study without parameters holds all
    // zeros.
    study.parameters.fill(0.0);
    const std::vector<StudyParameter>& parameters = StudyRowOf(kind).parameters;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        SetStudyParameter(study, static_cast<int>(i), parameters[i].defaultValue);
    }
    return study;
}

int StudyPeriod(const StudyChoice& study, int index) {
    // Truncates toward zero; a study that passed StudyChoiceIsValid holds whole values here.
    return static_cast<int>(study.parameters[static_cast<std::size_t>(index)]);
}

void SetStudyParameter(StudyChoice& study, int index, double value) {
    const auto at = static_cast<std::size_t>(index);
    study.parameters[at] = value;
    const bool whole = StudyRowOf(study.kind).parameters[at].whole;
    // Clearing `written` for whole parameters makes ValueText fall back to digits.
    study.written[at] = whole ? std::string() : NumberText(value);
}

bool StudyChoiceIsValid(const StudyChoice& study) {
    if (!IsStudyKind(study.kind)) {
        return false;
    }
    const StudyRow& row = StudyRowOf(study.kind);
    for (std::size_t i = 0; i < row.parameters.size(); ++i) {
        if (!InRange(row.parameters[i], study.parameters[i])) {
            return false;
        }
    }
    // The test is strict, so a MACD with equal fast and slow periods is invalid.
    return !row.rule || study.parameters[static_cast<std::size_t>(row.rule->lower)] <
                            study.parameters[static_cast<std::size_t>(row.rule->upper)];
}

bool StudyReads(StudyKind kind, FieldRole field) {
    const std::vector<FieldRole>& fields = StudyRowOf(kind).fields;
    return std::find(fields.begin(), fields.end(), field) != fields.end();
}

bool StudyNeedsHighLow(StudyKind kind) {
    return StudyReads(kind, kHighField) || StudyReads(kind, kLowField);
}

bool StudyNeedsVolume(StudyKind kind) {
    return StudyReads(kind, kVolumeField);
}

bool StudyIsOverPrice(StudyKind kind) {
    return StudyRowOf(kind).placement.overPrice;
}

std::vector<std::string> StudyLineNames(const StudyChoice& study) {
    const std::string parameters = Parenthesised(study);
    std::vector<std::string> names;
    for (const StudyOutput& output : StudyRowOf(study.kind).outputs) {
        names.push_back(output.column + parameters);
    }
    return names;
}

std::string StudyTitle(const StudyChoice& study) {
    return StudyRowOf(study.kind).label + Parenthesised(study);
}

std::string StudyText(const StudyChoice& study) {
    const std::string parameters = ParameterList(study);
    return StudyRowOf(study.kind).keyword + (parameters.empty() ? "" : ":" + parameters);
}

bool ParseStudyText(std::string_view text, StudyChoice& study, std::string& error) {
    const std::string named = "bad study \"" + Shown(text) + "\": ";
    const auto colon = text.find(':');
    // With no colon, substr(0, npos) takes the whole text, so "obv" is looked up alone.
    const std::optional<StudyKind> kind = FindStudyKind(text.substr(0, colon));
    if (!kind) {
        error = named + "a study is one of " +
                WordsOf(std::span<const StudyRow>(StudyRows()), &StudyRow::keyword, " and ") +
                ", with its parameters after a colon (rsi:14)";
        return false;
    }
    const StudyRow& row = StudyRowOf(*kind);
    StudyChoice parsed = DefaultStudy(*kind);
    // No colon means no fields and all defaults; "sma:" gives one empty field, which fails.
    const std::vector<std::string_view> fields = colon == std::string_view::npos
                                                     ? std::vector<std::string_view>()
                                                     : CommaFields(text.substr(colon + 1));
    const std::size_t wanted = row.parameters.size();
    if (fields.size() > wanted) {
        error = named + row.keyword +
                (wanted == 0   ? " takes no parameters"
                 : wanted == 1 ? " takes at most 1 parameter"
                               : " takes at most " + std::to_string(wanted) + " parameters");
        return false;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string problem = ReadParameter(fields[i], i, parsed);
        if (!problem.empty()) {
            error = named + problem;
            return false;
        }
    }
    // Every field read has already passed its range check, so the message given here is the row
    // rule's.
    if (!StudyChoiceIsValid(parsed)) {
        error = named + row.rule->message;
        return false;
    }
    study = parsed;
    return true;
}
