#include "studies/study_choice.h"

#include <charconv>
#include <cmath>

#include "quotes/ascii_case.h"

namespace {

struct KindInfo {
    const char* keyword;  // the command line's name
    const char* title;
    int periodCount;
    std::array<int, 3> defaults;
    std::array<int, 3> minimums;  // the reference library's least period
};

// Defaults and least periods as the reference library (TA-Lib) has them.
constexpr std::array<KindInfo, kStudyKindCount> kKinds = {{
    {"sma", "SMA", 1, {10, 0, 0}, {2, 0, 0}},
    {"ema", "EMA", 1, {20, 0, 0}, {2, 0, 0}},
    {"bbands", "BB", 1, {20, 0, 0}, {2, 0, 0}},
    {"rsi", "RSI", 1, {14, 0, 0}, {2, 0, 0}},
    {"macd", "MACD", 3, {12, 26, 9}, {2, 2, 1}},
    {"stoch", "Stoch", 3, {14, 3, 3}, {1, 1, 1}},
    {"atr", "ATR", 1, {14, 0, 0}, {1, 0, 0}},
    {"obv", "OBV", 0, {0, 0, 0}, {0, 0, 0}},
}};

constexpr int kMaxPeriod = 1000;

const KindInfo& Info(StudyKind kind) {
    return kKinds[static_cast<std::size_t>(kind)];
}

// "(20,2)", "(12,26,9)"; "" for a study without parameters.
std::string Parameters(const StudyChoice& study) {
    const int count = StudyPeriodCount(study.kind);
    if (count == 0) {
        return "";
    }
    std::string text = "(";
    for (int i = 0; i < count; ++i) {
        text += (i ? "," : "") + std::to_string(study.periods[static_cast<std::size_t>(i)]);
    }
    if (study.kind == StudyKind::kBollinger) {
        text += "," + study.deviationsText;
    }
    return text + ")";
}

// The text as a message may show it: bytes outside printable ASCII become '?'.
std::string Shown(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) {
        if (c < 0x20 || c > 0x7e) {
            c = '?';
        }
    }
    return shown;
}

bool IsDigits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// A whole number of at most nine digits (larger ones are out of every range anyway).
bool ReadPeriod(std::string_view text, int& value) {
    if (!IsDigits(text)) {
        return false;
    }
    if (text.size() > 9) {
        value = kMaxPeriod + 1;
        return true;
    }
    std::from_chars(text.data(), text.data() + text.size(), value);
    return true;
}

// Digits, and a decimal point with digits after it if any: "2", "2.5".
bool ReadDeviations(std::string_view text, double& value) {
    const auto point = text.find('.');
    if (!IsDigits(text.substr(0, point)) ||
        (point != std::string_view::npos && !IsDigits(text.substr(point + 1)))) {
        return false;
    }
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::string RangeText(StudyPeriodRange range) {
    return std::to_string(range.min) + " to " + std::to_string(range.max);
}

}  // namespace

StudyChoice DefaultStudy(StudyKind kind) {
    StudyChoice study;
    study.kind = kind;
    study.periods = Info(kind).defaults;
    return study;
}

void SetStudyDeviations(StudyChoice& study, double deviations) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, deviations);
    study.deviations = deviations;
    study.deviationsText.assign(text, result.ptr);
}

int StudyPeriodCount(StudyKind kind) {
    return Info(kind).periodCount;
}

StudyPeriodRange PeriodRange(StudyKind kind, int index) {
    return {Info(kind).minimums[static_cast<std::size_t>(index)], kMaxPeriod};
}

bool StudyChoiceIsValid(const StudyChoice& study) {
    const int kind = static_cast<int>(study.kind);
    if (kind < 0 || kind >= kStudyKindCount) {
        return false;
    }
    for (int i = 0; i < StudyPeriodCount(study.kind); ++i) {
        const StudyPeriodRange range = PeriodRange(study.kind, i);
        const int period = study.periods[static_cast<std::size_t>(i)];
        if (period < range.min || period > range.max) {
            return false;
        }
    }
    if (study.kind == StudyKind::kMacd && study.periods[0] >= study.periods[1]) {
        return false;
    }
    return study.kind != StudyKind::kBollinger ||
           (study.deviations >= kMinDeviations && study.deviations <= kMaxDeviations);
}

bool StudyNeedsHighLow(StudyKind kind) {
    return kind == StudyKind::kStochastic || kind == StudyKind::kAtr;
}

bool StudyNeedsVolume(StudyKind kind) {
    return kind == StudyKind::kObv;
}

bool StudyIsOverPrice(StudyKind kind) {
    return kind == StudyKind::kSma || kind == StudyKind::kEma || kind == StudyKind::kBollinger;
}

std::vector<std::string> StudyLineNames(const StudyChoice& study) {
    const std::string parameters = Parameters(study);
    switch (study.kind) {
        case StudyKind::kBollinger:
            return {"bb_upper" + parameters, "bb_middle" + parameters, "bb_lower" + parameters};
        case StudyKind::kMacd:
            return {"macd" + parameters, "macd_signal" + parameters, "macd_hist" + parameters};
        case StudyKind::kStochastic:
            return {"stoch_k" + parameters, "stoch_d" + parameters};
        default:
            return {Info(study.kind).keyword + parameters};
    }
}

std::string StudyTitle(const StudyChoice& study) {
    return Info(study.kind).title + Parameters(study);
}

std::string StudyText(const StudyChoice& study) {
    std::string parameters = Parameters(study);
    std::string text = Info(study.kind).keyword;
    if (!parameters.empty()) {
        text += ":" + parameters.substr(1, parameters.size() - 2);
    }
    return text;
}

bool ParseStudyText(std::string_view text, StudyChoice& study, std::string& error) {
    const std::string named = "bad study \"" + Shown(text) + "\": ";
    const auto colon = text.find(':');
    const std::string_view keyword = text.substr(0, colon);
    const KindInfo* info = nullptr;
    for (const KindInfo& candidate : kKinds) {
        if (EqualsIgnoringAsciiCase(keyword, candidate.keyword)) {
            info = &candidate;
        }
    }
    if (info == nullptr) {
        error = named +
                "a study is one of sma, ema, bbands, rsi, macd, stoch, atr and obv, with its "
                "parameters after a colon (rsi:14)";
        return false;
    }
    StudyChoice parsed = DefaultStudy(static_cast<StudyKind>(info - kKinds.data()));

    std::vector<std::string_view> fields;
    if (colon != std::string_view::npos) {
        std::string_view rest = text.substr(colon + 1);
        for (;;) {
            const auto comma = rest.find(',');
            fields.push_back(rest.substr(0, comma));
            if (comma == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(comma + 1);
        }
    }
    const int wanted = info->periodCount + (parsed.kind == StudyKind::kBollinger ? 1 : 0);
    if (static_cast<int>(fields.size()) > wanted) {
        error = named + (wanted == 0 ? std::string(info->keyword) + " takes no parameters"
                                     : std::string(info->keyword) + " takes at most " +
                                           std::to_string(wanted) + " parameters");
        return false;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const int index = static_cast<int>(i);
        if (index == info->periodCount) {  // Bollinger's k
            double deviations = 0.0;
            if (!ReadDeviations(fields[i], deviations) || deviations < kMinDeviations ||
                deviations > kMaxDeviations) {
                error = named + "the number of standard deviations must be a number from 0.1 to 10";
                return false;
            }
            parsed.deviations = deviations;
            parsed.deviationsText = std::string(fields[i]);
            continue;
        }
        const StudyPeriodRange range = PeriodRange(parsed.kind, index);
        int period = 0;
        if (!ReadPeriod(fields[i], period) || period < range.min || period > range.max) {
            error = named + "each period must be a whole number from " + RangeText(range);
            return false;
        }
        parsed.periods[i] = period;
    }
    if (parsed.kind == StudyKind::kMacd && parsed.periods[0] >= parsed.periods[1]) {
        error = named + "the fast period must be shorter than the slow one";
        return false;
    }
    study = parsed;
    return true;
}
