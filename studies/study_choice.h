#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/format.h"

// A study is a row of the table of studies (studies/study_table.h); its kind is the row's index.
// These name the built-in rows, which come first, in the table's order. Rows made at run time
// follow them: their kinds are the indices after kRoc.
enum class StudyKind : int {
    kSma,
    kEma,
    kBollinger,
    kRsi,
    kMacd,
    kStochastic,
    kAtr,
    kObv,
    kWilliamsR,
    kCci,
    kAdx,
    kMfi,
    kRoc,
};

// How many studies are built in.
inline constexpr int kStudyKindCount = static_cast<int>(StudyKind::kRoc) + 1;

// The most parameters and output lines a study has.
inline constexpr int kMaxStudyParameters = 4;
inline constexpr int kMaxStudyLines = 3;

// One study instance: its kind and its parameters' values, in its row's order (MACD: fast, slow,
// signal; Bollinger Bands: n, k). Values past the row's last parameter are 0.
struct StudyChoice {
    StudyKind kind = StudyKind::kSma;
    std::array<double, kMaxStudyParameters> parameters{10, 0, 0, 0};
    // A decimal parameter as it was written ("2", "2.5", "2.0"): the line names give it as
    // written. Empty for whole numbers.
    std::array<std::string, kMaxStudyParameters> written{};

    bool operator==(const StudyChoice&) const = default;
};

// The study at its row's defaults (the reference library's: sma:10, ema:20, bbands:20,2, ...).
StudyChoice DefaultStudy(StudyKind kind);

// Parameter `index` of the study as a whole number (a period).
int StudyPeriod(const StudyChoice& study, int index);

// Sets parameter `index` to `value`; a decimal parameter is then written the shortest way that
// reads back the same: 2.0 is "2", 2.5 "2.5" (a dialog's choice named as the command line would
// name it).
void SetStudyParameter(StudyChoice& study, int index, double value);

// Whether the kind is a row of the table and every parameter is in its range (and the row's
// rule holds: a MACD's fast period is below its slow one).
bool StudyChoiceIsValid(const StudyChoice& study);

// The fields the study reads, as its row gives them: every built-in study reads the close, some
// the high and the low or the volume as well. A security whose records lack one of them cannot
// have the study.
bool StudyReads(StudyKind kind, FieldRole field);
bool StudyNeedsHighLow(StudyKind kind);
bool StudyNeedsVolume(StudyKind kind);
// SMA, EMA and Bollinger Bands share the price's scale; the others take a pane of their own.
bool StudyIsOverPrice(StudyKind kind);

// The names of the study's lines, in the order the computation gives them, as the command line's
// dump heads its columns: "sma(10)", "bb_upper(20,2)", "bb_middle(20,2)", "bb_lower(20,2)",
// "macd(12,26,9)", "macd_signal(12,26,9)", "macd_hist(12,26,9)", "obv".
std::vector<std::string> StudyLineNames(const StudyChoice& study);
// The study's title for a pane or a legend: "SMA(10)", "BB(20,2)", "RSI(14)", "MACD(12,26,9)",
// "Stoch(14,3,3)", "ATR(14)", "OBV".
std::string StudyTitle(const StudyChoice& study);

// The command line's text for the study, all parameters written out: "bbands:20,2", "obv".
// ParseStudyText reads it back to an equal study.
std::string StudyText(const StudyChoice& study);

// Reads a row's keyword (in any case) with its parameters after a colon: `sma:N`, `bbands:N,K`,
// `macd:F,S,G`, `obv`; trailing parameters may be left out and take their defaults. A whole-number
// parameter is digits, a decimal one digits with a point and digits after it if any, each within
// its row's range. Returns false, with `study` untouched and a message naming the text in
// `error`, for anything else.
bool ParseStudyText(std::string_view text, StudyChoice& study, std::string& error);
