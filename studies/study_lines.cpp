/*
 * Turns a span of bars into double-precision columns and runs a study's kernel over them, one
 * output line per study line. MakeStudyInput fills each column and flags it complete when no row
 * is NaN. ComputeStudy names and sizes the lines, then ForEachRun splits the bars into runs where
 * every column the study reads has a value. The row's kernel runs on each run, the gaps and each
 * run's warm-up are blanked, and FindFirstValue records where each line's values begin.
 */
#include "studies/study_lines.h"

#include <algorithm>
#include <limits>

#include "studies/study_table.h"

namespace {

// NaN marks a bar without a value, in the columns and the lines alike.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

double Field(bool present, float value) {
    return present && value != -1.0f && std::isfinite(value) ? static_cast<double>(value)
                                                             : kNoValue;
}

// Calls kernel(begin, length) for each run of consecutive bars whose rows in every one of
// `columns` have a value, and blank(begin, end) for the bars between them.
template <typename Kernel, typename Blank>
void ForEachRun(std::span<const StudyColumn* const> columns, int count, Kernel kernel,
                Blank blank) {
    // When every column is complete the whole span is one run, so the per-bar NaN scan below is
    // skipped; with zero bars neither kernel nor blank is called.
    bool complete = true;
    for (const StudyColumn* column : columns) {
        complete = complete && column->complete;
    }
    if (complete) {
        if (count > 0) {
            kernel(0, count);
        }
        return;
    }
    auto hasAll = [&columns](int i) {
        for (const StudyColumn* column : columns) {
            if (std::isnan(column->values[static_cast<std::size_t>(i)])) {
                return false;
            }
        }
        return true;
    };
    // Each pass skips a gap, which may be empty (blank then gets begin == end), then takes a run.
    // Over 8 bars with rows 0..1 and 7 missing: blank(0,2), kernel(2,5), blank(7,8), and no kernel
    // for the empty run after bar 7.
    int i = 0;
    while (i < count) {
        const int gap = i;
        while (i < count && !hasAll(i)) {
            ++i;
        }
        blank(gap, i);
        const int begin = i;
        while (i < count && hasAll(i)) {
            ++i;
        }
        if (i > begin) {
            kernel(begin, i - begin);
        }
    }
}

// The column of `input` that holds `field` (the close for any field the studies do not read).
const StudyColumn& Column(const StudyInput& input, FieldRole field) {
    switch (field) {
        case kHighField:
            return input.high;
        case kLowField:
            return input.low;
        case kVolumeField:
            return input.volume;
        default:
            return input.close;
    }
}

// Stops at Count() when no row has a value, which is what firstValue holds for an empty line.
void FindFirstValue(StudyLine& line) {
    int bar = 0;
    while (bar < line.Count() && !line.Has(bar)) {
        ++bar;
    }
    line.firstValue = bar;
}

}  // namespace

StudyInput MakeStudyInput(std::span<const PriceBar> bars, const FieldPresence& fields) {
    StudyInput input;
    MakeStudyInput(bars, fields, input);
    return input;
}

void MakeStudyInput(std::span<const PriceBar> bars, const FieldPresence& fields,
                    StudyInput& input) {
    // Each column is resized to the bar count, keeping its storage, and its complete flag is
    // recomputed. A field the records lack gives an all-NaN column marked incomplete, except with
    // no bars, where it stays complete.
    auto read = [&bars](StudyColumn& column, bool present, float PriceBar::*field) {
        column.values.resize(bars.size());
        bool complete = true;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const double value = Field(present, bars[i].*field);
            column.values[i] = value;
            complete = complete && !std::isnan(value);
        }
        column.complete = complete;
    };
    read(input.high, fields[kHighField], &PriceBar::high);
    read(input.low, fields[kLowField], &PriceBar::low);
    read(input.close, fields[kCloseField], &PriceBar::close);
    read(input.volume, fields[kVolumeField], &PriceBar::volume);
}

// The rule sees only as many of the choice's parameters as the row declares; for macd:12,26,9 it
// gives 26 + 9 - 2 = 33.
int StudyWarmUp(const StudyChoice& study) {
    const StudyRow& row = StudyRowOf(study.kind);
    return row.warmUp(std::span<const double>(study.parameters).first(row.parameters.size()));
}

std::vector<StudyLine> ComputeStudy(const StudyChoice& study, const StudyInput& input) {
    std::vector<StudyLine> lines;
    ComputeStudy(study, input, lines);
    return lines;
}

void ComputeStudy(const StudyChoice& study, const StudyInput& input,
                  std::vector<StudyLine>& lines) {
    // The count comes from the close column; MakeStudyInput gives every column that many rows.
    const int count = input.Count();
    std::vector<std::string> names = StudyLineNames(study);
    lines.resize(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        lines[i].name = std::move(names[i]);
        lines[i].values.resize(input.close.values.size());
    }
    // Every bar is written once: by the study from its warm-up on, else here.
    auto blank = [&lines](int begin, int end) {
        for (StudyLine& line : lines) {
            std::fill(line.values.begin() + begin, line.values.begin() + end, kNoValue);
        }
    };
    // An invalid choice never reaches a kernel: every row is NaN and firstValue is past the last
    // bar.
    if (!StudyChoiceIsValid(study)) {
        blank(0, count);
        for (StudyLine& line : lines) {
            line.firstValue = count;
        }
        return;
    }
    const StudyRow& row = StudyRowOf(study.kind);
    const std::span<const double> parameters =
        std::span<const double>(study.parameters).first(row.parameters.size());
    const int warmUp = row.warmUp(parameters);
    // Only the fields the row reads decide where runs break, so a bar without volume still gets
    // SMA values.
    std::vector<const StudyColumn*> columns;
    for (const FieldRole field : row.fields) {
        columns.push_back(&Column(input, field));
    }
    // One pointer per line, set to the run's first row, so the kernel indexes from 0.
    std::array<double*, kMaxStudyLines> out{};
    ForEachRun(
        columns, count,
        [&](int begin, int length) {
            // A column the study does not read may be empty.
            const auto from = [begin](const StudyColumn& column) {
                return column.values.empty() ? nullptr : column.values.data() + begin;
            };
            const StudyRun run{from(input.high), from(input.low), from(input.close),
                               from(input.volume), length};
            for (std::size_t i = 0; i < lines.size(); ++i) {
                out[i] = lines[i].values.data() + begin;
            }
            row.kernel(run, parameters, std::span<double* const>(out).first(lines.size()));
            // The kernel may leave rows before the warm-up untouched, so they are blanked after it
            // returns; a run shorter than the warm-up is blanked whole. For sma:10 on a 25-bar run
            // from bar 40, warm-up is 9: the kernel fills 49..64 and this blanks 40..48.
            blank(begin, begin + std::min(warmUp, length));
        },
        blank);
    for (StudyLine& line : lines) {
        FindFirstValue(line);
    }
}

std::vector<StudyLine> ComputeStudy(const StudyChoice& study, std::span<const PriceBar> bars,
                                    const FieldPresence& fields) {
    return ComputeStudy(study, MakeStudyInput(bars, fields));
}

bool StudyFitsFields(StudyKind kind, const FieldPresence& fields) {
    const std::vector<FieldRole>& read = StudyRowOf(kind).fields;
    return std::all_of(read.begin(), read.end(),
                       [&fields](FieldRole field) { return fields[field]; });
}
