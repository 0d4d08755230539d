#include "studies/study_lines.h"

#include <limits>

// Each study is a kernel over one run of consecutive bars that hold every field it reads: the
// kernel sees the run as a series of its own, starting at index 0, and writes values only from its
// warm-up on. The sums and the order of operations are the reference library's (TA-Lib's), so the
// values agree with its own to the last digits, not only to those its tests publish.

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
    Sma(x, count, period, middle);
    double squares = 0.0;
    for (int i = 0; i < period - 1; ++i) {
        squares += x[i] * x[i];
    }
    for (int i = period - 1; i < count; ++i) {
        squares += x[i] * x[i];
        const double variance = squares / period - middle[i] * middle[i];
        const int leaving = i - period + 1;
        squares -= x[leaving] * x[leaving];
        const double deviation = variance > 0.0 ? std::sqrt(variance) : 0.0;
        upper[i] = middle[i] + k * deviation;
        lower[i] = middle[i] - k * deviation;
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
    for (int i = 1; i <= period; ++i) {
        const double change = x[i] - x[i - 1];
        if (change < 0.0) {
            loss -= change;
        } else {
            gain += change;
        }
    }
    gain /= period;
    loss /= period;
    out[period] = strength(gain, loss);
    for (int i = period + 1; i < count; ++i) {
        const double change = x[i] - x[i - 1];
        gain *= period - 1;
        loss *= period - 1;
        if (change < 0.0) {
            loss -= change;
        } else {
            gain += change;
        }
        gain /= period;
        loss /= period;
        out[i] = strength(gain, loss);
    }
}

// MACD line, signal and histogram, all from out[slow + signal - 2] on. Both averages' seeds end on
// bar slow - 1; the signal is the exponential average of the MACD line from there.
void Macd(const double* x, int count, int fast, int slow, int signal, double* line,
          double* signalLine, double* histogram) {
    const int first = slow + signal - 2;
    if (count <= first) {
        return;
    }
    std::vector<double> fastAverage(static_cast<std::size_t>(count));
    std::vector<double> slowAverage(static_cast<std::size_t>(count));
    Ema(x + (slow - fast), count - (slow - fast), fast, fastAverage.data() + (slow - fast));
    Ema(x, count, slow, slowAverage.data());
    for (int i = slow - 1; i < count; ++i) {
        line[i] =
            fastAverage[static_cast<std::size_t>(i)] - slowAverage[static_cast<std::size_t>(i)];
    }
    Ema(line + (slow - 1), count - (slow - 1), signal, signalLine + (slow - 1));
    for (int i = first; i < count; ++i) {
        histogram[i] = line[i] - signalLine[i];
    }
    for (int i = slow - 1; i < first; ++i) {
        line[i] = kNoValue;
        signalLine[i] = kNoValue;
    }
}

// Slow stochastic: %K the simple average of `slowing` raw %K values, %D that of `dPeriod` %K
// values; both from the first bar of %D on.
void Stochastic(const double* high, const double* low, const double* close, int count, int kPeriod,
                int slowing, int dPeriod, double* slowK, double* slowD) {
    const int first = kPeriod + slowing + dPeriod - 3;
    if (count <= first) {
        return;
    }
    std::vector<double> raw(static_cast<std::size_t>(count));
    int highest = -1;
    int lowest = -1;
    for (int i = kPeriod - 1; i < count; ++i) {
        const int trailing = i - kPeriod + 1;
        if (highest < trailing) {
            highest = trailing;
            for (int j = trailing + 1; j <= i; ++j) {
                if (high[j] >= high[highest]) {
                    highest = j;
                }
            }
        } else if (high[i] >= high[highest]) {
            highest = i;
        }
        if (lowest < trailing) {
            lowest = trailing;
            for (int j = trailing + 1; j <= i; ++j) {
                if (low[j] <= low[lowest]) {
                    lowest = j;
                }
            }
        } else if (low[i] <= low[lowest]) {
            lowest = i;
        }
        // As TA-Lib divides: by a hundredth of the range.
        const double hundredth = (high[highest] - low[lowest]) / 100.0;
        raw[static_cast<std::size_t>(i)] =
            hundredth != 0.0 ? (close[i] - low[lowest]) / hundredth : 0.0;
    }
    const int kStart = kPeriod - 1;
    Sma(raw.data() + kStart, count - kStart, slowing, slowK + kStart);
    const int dStart = kStart + slowing - 1;
    Sma(slowK + dStart, count - dStart, dPeriod, slowD + dStart);
    for (int i = dStart; i < first; ++i) {
        slowK[i] = kNoValue;
    }
}

// Wilder's average true range from out[period] on; the true range starts at bar 1.
void Atr(const double* high, const double* low, const double* close, int count, int period,
         double* out) {
    if (count <= period) {
        return;
    }
    auto trueRange = [&](int i) {
        double greatest = high[i] - low[i];
        const double fromHigh = std::fabs(close[i - 1] - high[i]);
        const double fromLow = std::fabs(close[i - 1] - low[i]);
        if (fromHigh > greatest) {
            greatest = fromHigh;
        }
        if (fromLow > greatest) {
            greatest = fromLow;
        }
        return greatest;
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
        if (close[i] > close[i - 1]) {
            balance += volume[i];
        } else if (close[i] < close[i - 1]) {
            balance -= volume[i];
        }
        out[i] = balance;
    }
}

// Calls kernel(begin, length) for each run of consecutive bars whose rows in every one of
// `columns` have a value.
template <typename Kernel>
void ForEachRun(std::initializer_list<const std::vector<double>*> columns, int count,
                Kernel kernel) {
    auto complete = [&columns](int i) {
        for (const std::vector<double>* column : columns) {
            if (std::isnan((*column)[static_cast<std::size_t>(i)])) {
                return false;
            }
        }
        return true;
    };
    int i = 0;
    while (i < count) {
        while (i < count && !complete(i)) {
            ++i;
        }
        const int begin = i;
        while (i < count && complete(i)) {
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
    const bool hasHigh = fields[kHighField];
    const bool hasLow = fields[kLowField];
    const bool hasClose = fields[kCloseField];
    const bool hasVolume = fields[kVolumeField];
    StudyInput input;
    input.high.resize(bars.size());
    input.low.resize(bars.size());
    input.close.resize(bars.size());
    input.volume.resize(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const PriceBar& bar = bars[i];
        input.high[i] = Field(hasHigh, bar.high);
        input.low[i] = Field(hasLow, bar.low);
        input.close[i] = Field(hasClose, bar.close);
        input.volume[i] = Field(hasVolume, bar.volume);
    }
    return input;
}

std::vector<StudyLine> ComputeStudy(const StudySpec& spec, const StudyInput& input) {
    const int count = input.Count();
    std::vector<StudyLine> lines;
    for (std::string& name : StudyLineNames(spec)) {
        lines.push_back({std::move(name), std::vector<double>(input.close.size(), kNoValue), 0});
    }
    if (StudySpecIsValid(spec)) {
        const int n = spec.periods[0];
        const double* close = input.close.data();
        const double* high = input.high.data();
        const double* low = input.low.data();
        auto out = [&lines](std::size_t line, int begin) {
            return lines[line].values.data() + begin;
        };
        switch (spec.kind) {
            case StudyKind::kSma:
                ForEachRun({&input.close}, count,
                           [&](int b, int length) { Sma(close + b, length, n, out(0, b)); });
                break;
            case StudyKind::kEma:
                ForEachRun({&input.close}, count,
                           [&](int b, int length) { Ema(close + b, length, n, out(0, b)); });
                break;
            case StudyKind::kBollinger:
                ForEachRun({&input.close}, count, [&](int b, int length) {
                    Bollinger(close + b, length, n, spec.deviations, out(0, b), out(1, b),
                              out(2, b));
                });
                break;
            case StudyKind::kRsi:
                ForEachRun({&input.close}, count,
                           [&](int b, int length) { Rsi(close + b, length, n, out(0, b)); });
                break;
            case StudyKind::kMacd:
                ForEachRun({&input.close}, count, [&](int b, int length) {
                    Macd(close + b, length, n, spec.periods[1], spec.periods[2], out(0, b),
                         out(1, b), out(2, b));
                });
                break;
            case StudyKind::kStochastic:
                ForEachRun({&input.high, &input.low, &input.close}, count, [&](int b, int length) {
                    Stochastic(high + b, low + b, close + b, length, n, spec.periods[1],
                               spec.periods[2], out(0, b), out(1, b));
                });
                break;
            case StudyKind::kAtr:
                ForEachRun({&input.high, &input.low, &input.close}, count, [&](int b, int length) {
                    Atr(high + b, low + b, close + b, length, n, out(0, b));
                });
                break;
            case StudyKind::kObv:
                ForEachRun({&input.close, &input.volume}, count, [&](int b, int length) {
                    Obv(close + b, input.volume.data() + b, length, out(0, b));
                });
                break;
        }
    }
    for (StudyLine& line : lines) {
        FindFirstValue(line);
    }
    return lines;
}

std::vector<StudyLine> ComputeStudy(const StudySpec& spec, std::span<const PriceBar> bars,
                                    const FieldPresence& fields) {
    return ComputeStudy(spec, MakeStudyInput(bars, fields));
}

bool StudyFitsFields(StudyKind kind, const FieldPresence& fields) {
    return fields[kCloseField] &&
           (!StudyNeedsHighLow(kind) || (fields[kHighField] && fields[kLowField])) &&
           (!StudyNeedsVolume(kind) || fields[kVolumeField]);
}
