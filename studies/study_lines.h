#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "quotes/format.h"
#include "quotes/price_series.h"
#include "studies/study_choice.h"

// Which fields a security's records hold, by FieldRole (as ShownBars::fields has them).
using FieldPresence = std::array<bool, kFieldRoleCount>;

// One column the studies read, in double precision, one row per bar. A row is NaN where the bar
// has no such value: the records lack the field, or the bar holds -1 there (what the reader gives
// for a field a record lacks), or a value that is not finite.
struct StudyColumn {
    std::vector<double> values;
    bool complete = true;  // no row is NaN
};

class NamedLineSource;

// The columns of a span of bars, made by MakeStudyInput, and the bars themselves for the studies
// written as formulas, which read every field.
struct StudyInput {
    StudyColumn high;
    StudyColumn low;
    StudyColumn close;
    StudyColumn volume;
    std::span<const PriceBar> bars;
    FieldPresence fields{};
    // Where a formula's line("NAME") reads: set by whoever knows the security's drawings.
    const NamedLineSource* lineSource = nullptr;

    int Count() const { return static_cast<int>(close.values.size()); }
};

StudyInput MakeStudyInput(std::span<const PriceBar> bars, const FieldPresence& fields);
// The same into `input`, reusing its storage: a maker that keeps its input from one security to the
// next spares the system fresh pages each time.
void MakeStudyInput(std::span<const PriceBar> bars, const FieldPresence& fields, StudyInput& input);

// One line of a study: a value per bar. A bar without a value (the warm-up, a bar missing a field
// the study reads) holds NaN, never 0: read it through Has or At. NaN rather than
// std::optional<double> keeps the line a plain array of doubles, half the size, that a drawing can
// walk as it is; the computations never make NaN from finite input otherwise.
struct StudyLine {
    std::string name;            // "bb_upper(20,2)", as StudyLineNames gives it
    std::vector<double> values;  // as many as the bars
    int firstValue = 0;          // the first bar with a value; values.size() when none has

    int Count() const { return static_cast<int>(values.size()); }
    bool Has(int bar) const { return !std::isnan(values[static_cast<std::size_t>(bar)]); }
    std::optional<double> At(int bar) const {
        return Has(bar) ? std::optional<double>(values[static_cast<std::size_t>(bar)])
                        : std::nullopt;
    }
};

// The lines of `study` over `input` (oldest bar first), in StudyLineNames' order, computed as the
// reference library (TA-Lib) computes them, warm-up included. A bar missing a field the study
// reads has no value, and the study starts again after it, from the next bar, as over a series of
// its own: no value ever depends on a bar that lacks one of its fields. OBV alone, a running total
// over the whole history, carries its total across such a bar (StudyRow::acrossGaps). A study that
// is not valid (StudyChoiceIsValid) gives lines without values.
std::vector<StudyLine> ComputeStudy(const StudyChoice& study, const StudyInput& input);
// The same into `lines`, reusing their storage (as many lines as the study has, every one as long
// as the input).
void ComputeStudy(const StudyChoice& study, const StudyInput& input, std::vector<StudyLine>& lines);

// The same over bars and their fields, for a single study.
std::vector<StudyLine> ComputeStudy(const StudyChoice& study, std::span<const PriceBar> bars,
                                    const FieldPresence& fields);

// The bars a study needs before its first value: its first value is at this bar of a run of bars
// that hold every field it reads (9 for sma:10, 33 for macd:12,26,9, 0 for obv).
int StudyWarmUp(const StudyChoice& study);

// Whether a security whose records hold `fields` can have the study: every field it reads is
// there. The chart offers only those.
bool StudyFitsFields(StudyKind kind, const FieldPresence& fields);
