/*
 * Builds the table of built-in studies once and answers lookups into it. BuiltInRows assembles
 * each row from small helpers (Period, Line, the placements, FromPeriod), so a row names only what
 * differs from a member's default. StudyRows keeps the result in a function-local static, built on
 * first use, and the lookups read through it. A StudyKind is its row's index, so the rows must be
 * pushed in StudyKind's order; FindStudyKind turns a matched row back into that index by pointer
 * difference.
 */
#include "studies/study_table.h"

#include "studies/study_kernels.h"

// The rows name only the members that differ from their defaults; GCC 12 takes a member left to
// its default initializer in a designated initializer for a forgotten one.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace {

// The longest period any study takes.
constexpr int kMaxPeriod = 1000;

// Palette indices: 2 green, 3 cyan, 4 red, 5 magenta, 6 yellow, 7 white. The bars are green and
// the close ticks cyan on the screen's black, so the lines over the price keep to the others.
constexpr int kGreen = 2;
constexpr int kCyan = 3;
constexpr int kRed = 4;
constexpr int kMagenta = 5;
constexpr int kYellow = 6;
constexpr int kWhite = 7;

// A period with its least value as the reference library (TA-Lib) has it.
StudyParameter Period(double defaultValue, double lowest, std::string letter = "N",
                      std::string label = "Period", std::string name = "period") {
    // Every period is whole (StudyParameter's default) and capped at kMaxPeriod; only the least
    // value, the letter and the names vary by study.
    return {.letter = std::move(letter),
            .label = std::move(label),
            .name = std::move(name),
            .defaultValue = defaultValue,
            .lowest = lowest,
            .highest = kMaxPeriod};
}

// Of the built-in rows only ADX's lines pass a readout; the others leave it empty.
StudyOutput Line(std::string column, int color, std::string label = "Line",
                 std::string readout = "") {
    return {.column = std::move(column),
            .label = std::move(label),
            .readout = std::move(readout),
            .color = color};
}

StudyPlacement OverPrice() {
    return {.overPrice = true};
}
StudyPlacement Pane(std::vector<double> levels = {}) {
    return {.levels = std::move(levels)};
}
// Only FixedPane sets fixedScale, with bounds the levels lie between: RSI runs 0..100 with levels
// at 30 and 70.
StudyPlacement FixedPane(std::vector<double> levels, double low, double high) {
    return {.levels = std::move(levels), .fixedScale = true, .low = low, .high = high};
}

// The first value at bar n + `offset` of a study of period n (its first parameter).
StudyWarmUpRule FromPeriod(int offset) {
    // The rule reads only the first parameter. FromPeriod(-1) puts sma:10's first value at bar 9,
    // and FromPeriod(0) puts rsi:14's at bar 14.
    return [offset](std::span<const double> parameters) {
        return study_kernel::Period(parameters, 0) + offset;
    };
}

// A row's field list decides both where its runs break and whether a security is offered the study
// (StudyFitsFields).
const std::vector<FieldRole> kClose = {kCloseField};
const std::vector<FieldRole> kHighLowClose = {kHighField, kLowField, kCloseField};

// The built-in studies, in StudyKind's order; defaults and least periods as TA-Lib has them.
std::vector<StudyRow> BuiltInRows() {
    std::vector<StudyRow> rows;
    // takesSeries is set only on sma, ema, rsi and roc, the studies of the close with a single
    // period.
    rows.push_back({.keyword = "sma",
                    .title = "Simple moving average (SMA)",
                    .label = "SMA",
                    .fields = kClose,
                    .parameters = {Period(10, 2)},
                    .outputs = {Line("sma", kYellow)},
                    .placement = OverPrice(),
                    .takesSeries = true,
                    .kernel = SmaKernel,
                    .warmUp = FromPeriod(-1)});
    rows.push_back({.keyword = "ema",
                    .title = "Exponential moving average (EMA)",
                    .label = "EMA",
                    .fields = kClose,
                    .parameters = {Period(20, 2)},
                    .outputs = {Line("ema", kMagenta)},
                    .placement = OverPrice(),
                    .takesSeries = true,
                    .kernel = EmaKernel,
                    .warmUp = FromPeriod(-1)});
    // K is the only built-in parameter that is not whole: ranged 0.1..10, kept as written, with
    // its own description for the out-of-range message and plural so its name takes "are".
    rows.push_back({.keyword = "bbands",
                    .title = "Bollinger Bands",
                    .label = "BB",
                    .fields = kClose,
                    .parameters = {Period(20, 2),
                                   {.letter = "K",
                                    .label = "Deviations",
                                    .name = "deviations",
                                    .defaultValue = 2.0,
                                    .lowest = 0.1,
                                    .highest = 10.0,
                                    .whole = false,
                                    .plural = true,
                                    .description = "the number of standard deviations"}},
                    .outputs = {Line("bb_upper", kWhite, "Upper band"),
                                Line("bb_middle", kYellow, "Middle band"),
                                Line("bb_lower", kWhite, "Lower band")},
                    .placement = OverPrice(),
                    .kernel = BollingerKernel,
                    .warmUp = FromPeriod(-1)});
    rows.push_back({.keyword = "rsi",
                    .title = "Relative strength index (RSI)",
                    .label = "RSI",
                    .fields = kClose,
                    .parameters = {Period(14, 2)},
                    .outputs = {Line("rsi", kYellow)},
                    .placement = FixedPane({30.0, 70.0}, 0.0, 100.0),
                    .takesSeries = true,
                    .kernel = RsiKernel,
                    .warmUp = FromPeriod(0)});
    // The order rule keeps parameter 0 (fast) below parameter 1 (slow); the signal period alone
    // may be as low as 1. The histogram line is the only one drawn as a histogram.
    rows.push_back({.keyword = "macd",
                    .title = "MACD",
                    .label = "MACD",
                    .fields = kClose,
                    .parameters = {Period(12, 2, "F", "Fast", "fast period"),
                                   Period(26, 2, "S", "Slow", "slow period"),
                                   Period(9, 1, "G", "Signal", "signal period")},
                    .outputs = {Line("macd", kYellow, "MACD"),
                                Line("macd_signal", kRed, "Signal"),
                                {.column = "macd_hist",
                                 .label = "Histogram",
                                 .color = kCyan,
                                 .style = StudyLineStyle::kHistogram}},
                    .placement = Pane({0.0}),
                    .rule = StudyOrderRule{.lower = 0,
                                           .upper = 1,
                                           .message = "the fast period must be shorter than the "
                                                      "slow one"},
                    .kernel = MacdKernel,
                    .warmUp = [](std::span<const double> p) {
                        // For the defaults 26 + 9 - 2 = 33; the fast period does not enter, and
                        // the rule keeps it below the slow one.
                        return study_kernel::Period(p, 1) + study_kernel::Period(p, 2) - 2;
                    }});
    rows.push_back({.keyword = "stoch",
                    .title = "Stochastic",
                    .label = "Stoch",
                    .fields = kHighLowClose,
                    .parameters = {Period(14, 1, "K", "%K", "%K period"),
                                   Period(3, 1, "S", "Slowing", "slowing"),
                                   Period(3, 1, "D", "%D", "%D period")},
                    .outputs = {Line("stoch_k", kYellow, "%K"), Line("stoch_d", kRed, "%D")},
                    .placement = FixedPane({20.0, 80.0}, 0.0, 100.0),
                    .kernel = StochasticKernel,
                    .warmUp = [](std::span<const double> p) {
                        // For the defaults 14 + 3 + 3 - 3 = 17, so the first %K and %D values are
                        // at bar 17 of a run.
                        return study_kernel::Period(p, 0) + study_kernel::Period(p, 1) +
                               study_kernel::Period(p, 2) - 3;
                    }});
    rows.push_back({.keyword = "atr",
                    .title = "Average true range (ATR)",
                    .label = "ATR",
                    .fields = kHighLowClose,
                    .parameters = {Period(14, 1)},
                    .outputs = {Line("atr", kYellow)},
                    .placement = Pane(),
                    .kernel = AtrKernel,
                    .warmUp = FromPeriod(0)});
    // No parameters, so FromPeriod cannot be used; its rule returns 0 and the first bar of each
    // run already has a value.
    rows.push_back({.keyword = "obv",
                    .title = "On-balance volume (OBV)",
                    .label = "OBV",
                    .fields = {kCloseField, kVolumeField},
                    .outputs = {Line("obv", kYellow)},
                    .placement = Pane(),
                    .kernel = ObvKernel,
                    .warmUp = [](std::span<const double>) { return 0; }});
    // Williams %R runs from -100 to 0, so its pane is fixed there, with levels at -80 and -20.
    rows.push_back({.keyword = "willr",
                    .title = "Williams %R",
                    .label = "Williams %R",
                    .fields = kHighLowClose,
                    .parameters = {Period(14, 2)},
                    .outputs = {Line("willr", kYellow)},
                    .placement = FixedPane({-80.0, -20.0}, -100.0, 0.0),
                    .kernel = WilliamsRKernel,
                    .warmUp = FromPeriod(-1)});
    // CCI uses Pane, not FixedPane, so its scale is not fixed; its levels mark -100 and 100.
    rows.push_back({.keyword = "cci",
                    .title = "Commodity channel index (CCI)",
                    .label = "CCI",
                    .fields = kHighLowClose,
                    .parameters = {Period(14, 2)},
                    .outputs = {Line("cci", kYellow)},
                    .placement = Pane({-100.0, 100.0}),
                    .kernel = CciKernel,
                    .warmUp = FromPeriod(-1)});
    // One warm-up rule serves all three lines: for adx:14 each line's first value is at bar 14.
    rows.push_back(
        {.keyword = "adx",
         .title = "Directional movement (+DI, -DI, ADX)",
         .label = "ADX",
         .fields = kHighLowClose,
         .parameters = {Period(14, 2)},
         .outputs = {Line("plus_di", kGreen, "+DI", "+DI"), Line("minus_di", kRed, "-DI", "-DI"),
                     Line("adx", kYellow, "ADX", "ADX")},
         .placement = FixedPane({25.0}, 0.0, 100.0),
         .kernel = AdxKernel,
         .warmUp = FromPeriod(0)});
    // The only built-in study that reads all four columns, so a bar missing any one of them breaks
    // its run.
    rows.push_back({.keyword = "mfi",
                    .title = "Money flow index (MFI)",
                    .label = "MFI",
                    .fields = {kHighField, kLowField, kCloseField, kVolumeField},
                    .parameters = {Period(14, 2)},
                    .outputs = {Line("mfi", kYellow)},
                    .placement = FixedPane({20.0, 80.0}, 0.0, 100.0),
                    .kernel = MfiKernel,
                    .warmUp = FromPeriod(0)});
    // Its least period is 1, where most single-period studies here start at 2; roc:10 has its
    // first value at bar 10.
    rows.push_back({.keyword = "roc",
                    .title = "Rate of change (ROC)",
                    .label = "ROC",
                    .fields = kClose,
                    .parameters = {Period(10, 1)},
                    .outputs = {Line("roc", kYellow)},
                    .placement = Pane({0.0}),
                    .takesSeries = true,
                    .kernel = RocKernel,
                    .warmUp = FromPeriod(0)});
    return rows;
}

}  // namespace

const std::vector<StudyRow>& StudyRows() {
    // Built on the first call; a local static is initialized once even when several threads call,
    // and the const vector never changes after.
    static const std::vector<StudyRow> rows = BuiltInRows();
    return rows;
}

// Any index from 0 to one below the row count is a kind; an integer cast to StudyKind outside that
// range is rejected here.
bool IsStudyKind(StudyKind kind) {
    const int index = static_cast<int>(kind);
    return index >= 0 && index < static_cast<int>(StudyRows().size());
}

// Indexes without a check, so the REQUIRES in the header must hold.
const StudyRow& StudyRowOf(StudyKind kind) {
    return StudyRows()[static_cast<std::size_t>(kind)];
}

// Indexed by FieldRole, so this array's order must follow that enum's; every role has a name,
// though the studies read only high, low, close and volume.
const char* StudyFieldName(FieldRole field) {
    static const char* const kNames[kFieldRoleCount] = {"date", "time",  "open",   "high",
                                                        "low",  "close", "volume", "open interest"};
    return kNames[field];
}

std::optional<StudyKind> FindStudyKind(std::string_view keyword) {
    const std::span<const StudyRow> rows = StudyRows();
    const StudyRow* row = FindWord(rows, keyword, &StudyRow::keyword);
    if (row == nullptr) {
        return std::nullopt;
    }
    // The row's offset from the table's start is its kind, which holds because the built-in rows
    // are in StudyKind's order.
    return static_cast<StudyKind>(row - rows.data());
}
