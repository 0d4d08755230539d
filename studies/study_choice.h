#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The studies a chart can show. SMA, EMA and Bollinger Bands are drawn over the price; the
// others in panes of their own.
enum class StudyKind { kSma, kEma, kBollinger, kRsi, kMacd, kStochastic, kAtr, kObv };

inline constexpr int kStudyKindCount = 8;

// One study instance: its kind and parameters. The periods mean, by kind:
//   SMA, EMA, Bollinger, RSI, ATR: {n}
//   MACD: {fast, slow, signal}
//   Stochastic: {%K, slowing, %D}
//   OBV: none
struct StudyChoice {
    StudyKind kind = StudyKind::kSma;
    std::array<int, 3> periods{10, 0, 0};
    // Bollinger's k, the number of standard deviations, and k as it was written ("2", "2.5"):
    // the line names give it as written.
    double deviations = 2.0;
    std::string deviationsText = "2";

    bool operator==(const StudyChoice&) const = default;
};

// A parameter's range of sensible values, for checking a study and for a dialog's spin boxes.
struct StudyPeriodRange {
    int min;
    int max;
};
inline constexpr double kMinDeviations = 0.1;
inline constexpr double kMaxDeviations = 10.0;

// The study with the reference library's defaults: sma:10, ema:20, bbands:20,2, rsi:14,
// macd:12,26,9, stoch:14,3,3, atr:14, obv.
StudyChoice DefaultStudy(StudyKind kind);

// Sets Bollinger's k and its text, written the shortest way that reads back the same: 2.0 is "2",
// 2.5 "2.5" (a dialog's choice named as the command line would name it).
void SetStudyDeviations(StudyChoice& study, double deviations);

// How many of `periods` the kind uses (0 to 3).
int StudyPeriodCount(StudyKind kind);
// The range of period `index` of the kind (2 to 1000 where the reference refuses a period of 1,
// else 1 to 1000).
StudyPeriodRange PeriodRange(StudyKind kind, int index);

// Whether every parameter is in range (and a MACD's fast period is below its slow one).
bool StudyChoiceIsValid(const StudyChoice& study);

// The fields the study reads: every study reads the close; Stochastic and ATR the high and the
// low as well; OBV the volume. A security whose records lack one of them cannot have the study.
bool StudyNeedsHighLow(StudyKind kind);
bool StudyNeedsVolume(StudyKind kind);
// SMA, EMA and Bollinger Bands share the price's scale; the others take a pane of their own.
bool StudyIsOverPrice(StudyKind kind);

// The names of the study's lines, in the order the computation gives them, as the command line's
// dump heads its columns: "sma(10)", "bb_upper(20,2)", "bb_middle(20,2)", "bb_lower(20,2)",
// "macd(12,26,9)", "macd_signal(12,26,9)", "macd_hist(12,26,9)", "stoch_k(14,3,3)",
// "stoch_d(14,3,3)", "obv".
std::vector<std::string> StudyLineNames(const StudyChoice& study);
// The study's title for a pane or a legend: "SMA(10)", "BB(20,2)", "RSI(14)", "MACD(12,26,9)",
// "Stoch(14,3,3)", "ATR(14)", "OBV".
std::string StudyTitle(const StudyChoice& study);

// The command line's text for the study, all parameters written out: "bbands:20,2", "obv".
// ParseStudyText reads it back to an equal study.
std::string StudyText(const StudyChoice& study);

// Reads `sma:N`, `ema:N`, `bbands:N,K`, `rsi:N`, `macd:F,S,G`, `stoch:K,S,D`, `atr:N` or `obv`
// (the name in any case; trailing parameters may be left out and take their defaults). Periods
// are whole numbers in PeriodRange, K a decimal number from kMinDeviations to kMaxDeviations.
// Returns false, with `study` untouched and a message naming the text in `error`, for anything
// else.
bool ParseStudyText(std::string_view text, StudyChoice& study, std::string& error);
