#include "studies/study_lines.h"

#include <algorithm>
#include <limits>

// Each study is a kernel over one run of consecutive bars that hold every field it reads: the
// kernel sees the run as a series of its own, starting at index 0, and writes values only from its
// warm-up on. The sums and the order of operations are the reference library's (TA-Lib's), so the
// values agree with its own to the last digits, not only to those its tests publish. Where the
// prices would steer a branch the same operations are had without one (a branch a random walk
// takes half the time costs more than the study's arithmetic), and each output row is written once:
// all of them over a whole file of 65,534 bars take under 3 ms (bench/studies_bench.cpp).

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

double Field(bool present, float value) {
    return present && value != -1.0f && std::isfinite(value) ? static_cast<double>(value)
                                                             : kNoValue;
}

// TA-Lib's smoothing constant of an exponential average of `period`.
double EmaFactor(int period) {
    return 2.0 / (period + 1.0);
}

// The simple average of `period`: out[period - 1] on.
void Sma(const double* x, int count, int period, double* out) {
    if (count < period) {
        return;
    }
    double total = 0.0;
    for (int i = 0; i < period - 1; ++i) {
        total += x[i];
    }
    for (int i = period - 1; i < count; ++i) {
        total += x[i];
        out[i] = total / period;
        total -= x[i - period + 1];
    }
}

// The exponential average of `period`, seeded with the simple mean of the first `period` values at
// out[period - 1].
void Ema(const double* x, int count, int period, double* out) {
    if (count < period) {
        return;
    }
    const double k = EmaFactor(period);
    double total = 0.0;
    for (int i = 0; i < period; ++i) {
        total += x[i];
    }
    double average = total / period;
    out[period - 1] = average;
    for (int i = period; i < count; ++i) {
        average = (x[i] - average) * k + average;
        out[i] = average;
    }
}

// Middle, upper and lower band: the simple average and k population standard deviations of the
// same closes either side of it.
void Bollinger(const double* x, int count, int period, double k, double* upper, double* middle,
               double* lower) {
    if (count < period) {
        return;
    }
    double total = 0.0;
    double squares = 0.0;
    for (int i = 0; i < period - 1; ++i) {
        total += x[i];
        squares += x[i] * x[i];
    }
    for (int i = period - 1; i < count; ++i) {
        total += x[i];
        squares += x[i] * x[i];
        const double mean = total / period;
        const double variance = squares / period - mean * mean;
        const int leaving = i - period + 1;
        total -= x[leaving];
        squares -= x[leaving] * x[leaving];
        const double deviation = variance > 0.0 ? std::sqrt(variance) : 0.0;
        middle[i] = mean;
        upper[i] = mean + k * deviation;
        lower[i] = mean - k * deviation;
    }
}

// Wilder's relative strength from out[period] on.
void Rsi(const double* x, int count, int period, double* out) {
    if (count <= period) {
        return;
    }
    auto strength = [](double gain, double loss) {
        const double sum = gain + loss;
        return sum != 0.0 ? 100.0 * (gain / sum) : 0.0;
    };
    double gain = 0.0;
    double loss = 0.0;
    // A change adds to one of the two sums and 0 to the other, which leaves it as it was.
    for (int i = 1; i <= period; ++i) {
        const double change = x[i] - x[i - 1];
        gain += std::max(change, 0.0);
        loss -= std::min(change, 0.0);
    }
    gain /= period;
    loss /= period;
    out[period] = strength(gain, loss);
    for (int i = period + 1; i < count; ++i) {
        const double change = x[i] - x[i - 1];
        gain *= period - 1;
        loss *= period - 1;
        gain += std::max(change, 0.0);
        loss -= std::min(change, 0.0);
        gain /= period;
        loss /= period;
        out[i] = strength(gain, loss);
    }
}

// MACD line, signal and histogram, all from out[slow + signal - 2] on. Both averages' seeds end on
// bar slow - 1; the signal is the exponential average of the MACD line from there. The three
// averages run in one pass (the same operations as three passes, so the same values), and nothing
// is written before the first bar shown.
void Macd(const double* x, int count, int fast, int slow, int signal, double* line,
          double* signalLine, double* histogram) {
    const int first = slow + signal - 2;
    if (count <= first) {
        return;
    }
    const double fastFactor = EmaFactor(fast);
    const double slowFactor = EmaFactor(slow);
    const double signalFactor = EmaFactor(signal);
    double fastTotal = 0.0;
    for (int i = slow - fast; i < slow; ++i) {
        fastTotal += x[i];
    }
    double slowTotal = 0.0;
    for (int i = 0; i < slow; ++i) {
        slowTotal += x[i];
    }
    double fastAverage = fastTotal / fast;
    double slowAverage = slowTotal / slow;
    double signalTotal = fastAverage - slowAverage;
    for (int i = slow; i <= first; ++i) {
        fastAverage = (x[i] - fastAverage) * fastFactor + fastAverage;
        slowAverage = (x[i] - slowAverage) * slowFactor + slowAverage;
        signalTotal += fastAverage - slowAverage;
    }
    double signalAverage = signalTotal / signal;
    double macd = fastAverage - slowAverage;
    line[first] = macd;
    signalLine[first] = signalAverage;
    histogram[first] = macd - signalAverage;
    for (int i = first + 1; i < count; ++i) {
        fastAverage = (x[i] - fastAverage) * fastFactor + fastAverage;
        slowAverage = (x[i] - slowAverage) * slowFactor + slowAverage;
        macd = fastAverage - slowAverage;
        signalAverage = (macd - signalAverage) * signalFactor + signalAverage;
        line[i] = macd;
        signalLine[i] = signalAverage;
        histogram[i] = macd - signalAverage;
    }
}

// Slow stochastic: %K the simple average of `slowing` raw %K values, %D that of `dPeriod` %K
// values; both from the first bar of %D on.
void Stochastic(const double* high, const double* low, const double* close, int count, int kPeriod,
                int slowing, int dPeriod, double* slowK, double* slowD) {
    const int kStart = kPeriod - 1;           // the first raw %K
    const int dStart = kStart + slowing - 1;  // the first slow %K
    const int first = dStart + dPeriod - 1;   // the first %D
    if (count <= first) {
        return;
    }
    // The raw %K of the slowing window; its oldest sits just after the newest.
    std::vector<double> window(static_cast<std::size_t>(slowing));
    std::size_t newest = 0;
    double kTotal = 0.0;
    double dTotal = 0.0;
    // The window's extremes block by block (van Herk and Gil-Werman): blocks of kPeriod bars; a
    // window ending at bar i is the tail of the previous block from i's offset + 1 on plus the
    // head of i's block up to i, so its extreme is the larger of the two, taken without a branch
    // on the prices. A window that is a whole block has an empty tail (the last entry).
    const auto tails = static_cast<std::size_t>(kPeriod) + 1;
    std::vector<double> tailHigh(tails, -std::numeric_limits<double>::infinity());
    std::vector<double> tailLow(tails, std::numeric_limits<double>::infinity());
    double headHigh = 0.0;
    double headLow = 0.0;
    int offset = 0;  // i's offset in its block
    for (int i = 0; i < count; ++i, offset = offset + 1 == kPeriod ? 0 : offset + 1) {
        if (offset == 0) {
            // The tails of the block just ended, from each offset to its end.
            double tailMax = -std::numeric_limits<double>::infinity();
            double tailMin = std::numeric_limits<double>::infinity();
            for (int j = kPeriod - 1; i > 0 && j >= 0; --j) {
                tailMax = std::max(tailMax, high[i - kPeriod + j]);
                tailMin = std::min(tailMin, low[i - kPeriod + j]);
                tailHigh[static_cast<std::size_t>(j)] = tailMax;
                tailLow[static_cast<std::size_t>(j)] = tailMin;
            }
            headHigh = high[i];
            headLow = low[i];
        } else {
            headHigh = std::max(headHigh, high[i]);
            headLow = std::min(headLow, low[i]);
        }
        if (i < kStart) {
            continue;
        }
        const auto tail = static_cast<std::size_t>(offset) + 1;
        const double highest = std::max(tailHigh[tail], headHigh);
        const double lowest = std::min(tailLow[tail], headLow);
        // As TA-Lib divides: by a hundredth of the range.
        const double hundredth = (highest - lowest) / 100.0;
        const double raw = hundredth != 0.0 ? (close[i] - lowest) / hundredth : 0.0;
        // The two simple averages as Sma takes them, one bar at a time.
        window[newest] = raw;
        newest = newest + 1 == window.size() ? 0 : newest + 1;
        kTotal += raw;
        if (i < dStart) {
            continue;
        }
        slowK[i] = kTotal / slowing;
        kTotal -= window[newest];
        dTotal += slowK[i];
        if (i < first) {
            continue;
        }
        slowD[i] = dTotal / dPeriod;
        dTotal -= slowK[i - dPeriod + 1];
    }
}

// Wilder's average true range from out[period] on; the true range starts at bar 1.
void Atr(const double* high, const double* low, const double* close, int count, int period,
         double* out) {
    if (count <= period) {
        return;
    }
    auto trueRange = [&](int i) {
        const double fromHigh = std::fabs(close[i - 1] - high[i]);
        const double fromLow = std::fabs(close[i - 1] - low[i]);
        return std::max(std::max(high[i] - low[i], fromHigh), fromLow);
    };
    double total = 0.0;
    for (int i = 1; i <= period; ++i) {
        total += trueRange(i);
    }
    double average = total / period;
    out[period] = average;
    for (int i = period + 1; i < count; ++i) {
        average *= period - 1;
        average += trueRange(i);
        average /= period;
        out[i] = average;
    }
}

// On-balance volume from out[0] on.
void Obv(const double* close, const double* volume, int count, double* out) {
    double balance = volume[0];
    out[0] = balance;
    for (int i = 1; i < count; ++i) {
        // +1, -1 or 0 times the volume: exactly the volume, its negative or nothing.
        const int direction = (close[i] > close[i - 1]) - (close[i] < close[i - 1]);
        balance += direction * volume[i];
        out[i] = balance;
    }
}

// Calls kernel(begin, length) for each run of consecutive bars whose rows in every one of
// `columns` have a value, and blank(begin, end) for the bars between them.
template <typename Kernel, typename Blank>
void ForEachRun(std::initializer_list<const StudyColumn*> columns, int count, Kernel kernel,
                Blank blank) {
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

int StudyWarmUp(const StudyChoice& study) {
    const std::array<int, 3>& p = study.periods;
    switch (study.kind) {
        case StudyKind::kSma:
        case StudyKind::kEma:
        case StudyKind::kBollinger:
            return p[0] - 1;
        case StudyKind::kRsi:
        case StudyKind::kAtr:
            return p[0];
        case StudyKind::kMacd:
            return p[1] + p[2] - 2;
        case StudyKind::kStochastic:
            return p[0] + p[1] + p[2] - 3;
        case StudyKind::kObv:
            return 0;
    }
    return 0;
}

std::vector<StudyLine> ComputeStudy(const StudyChoice& study, const StudyInput& input) {
    std::vector<StudyLine> lines;
    ComputeStudy(study, input, lines);
    return lines;
}

void ComputeStudy(const StudyChoice& study, const StudyInput& input,
                  std::vector<StudyLine>& lines) {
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
    if (!StudyChoiceIsValid(study)) {
        blank(0, count);
        for (StudyLine& line : lines) {
            line.firstValue = count;
        }
        return;
    }
    const int warmUp = StudyWarmUp(study);
    const int n = study.periods[0];
    const double* close = input.close.values.data();
    const double* high = input.high.values.data();
    const double* low = input.low.values.data();
    const double* volume = input.volume.values.data();
    auto out = [&lines](std::size_t line, int begin) { return lines[line].values.data() + begin; };
    auto run = [&](std::initializer_list<const StudyColumn*> columns, auto kernel) {
        ForEachRun(
            columns, count,
            [&](int begin, int length) {
                kernel(begin, length);
                blank(begin, begin + std::min(warmUp, length));
            },
            blank);
    };
    switch (study.kind) {
        case StudyKind::kSma:
            run({&input.close}, [&](int b, int length) { Sma(close + b, length, n, out(0, b)); });
            break;
        case StudyKind::kEma:
            run({&input.close}, [&](int b, int length) { Ema(close + b, length, n, out(0, b)); });
            break;
        case StudyKind::kBollinger:
            run({&input.close}, [&](int b, int length) {
                Bollinger(close + b, length, n, study.deviations, out(0, b), out(1, b), out(2, b));
            });
            break;
        case StudyKind::kRsi:
            run({&input.close}, [&](int b, int length) { Rsi(close + b, length, n, out(0, b)); });
            break;
        case StudyKind::kMacd:
            run({&input.close}, [&](int b, int length) {
                Macd(close + b, length, n, study.periods[1], study.periods[2], out(0, b), out(1, b),
                     out(2, b));
            });
            break;
        case StudyKind::kStochastic:
            run({&input.high, &input.low, &input.close}, [&](int b, int length) {
                Stochastic(high + b, low + b, close + b, length, n, study.periods[1],
                           study.periods[2], out(0, b), out(1, b));
            });
            break;
        case StudyKind::kAtr:
            run({&input.high, &input.low, &input.close}, [&](int b, int length) {
                Atr(high + b, low + b, close + b, length, n, out(0, b));
            });
            break;
        case StudyKind::kObv:
            run({&input.close, &input.volume},
                [&](int b, int length) { Obv(close + b, volume + b, length, out(0, b)); });
            break;
    }
    for (StudyLine& line : lines) {
        FindFirstValue(line);
    }
}

std::vector<StudyLine> ComputeStudy(const StudyChoice& study, std::span<const PriceBar> bars,
                                    const FieldPresence& fields) {
    return ComputeStudy(study, MakeStudyInput(bars, fields));
}

bool StudyFitsFields(StudyKind kind, const FieldPresence& fields) {
    return fields[kCloseField] &&
           (!StudyNeedsHighLow(kind) || (fields[kHighField] && fields[kLowField])) &&
           (!StudyNeedsVolume(kind) || fields[kVolumeField]);
}
