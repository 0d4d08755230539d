#include "scan/scan_operations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "studies/study_kernels.h"

namespace scan_operations {

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// A result that is not a finite number (an overflow, a division by zero) has no value.
double Finite(double value) {
    return std::isfinite(value) ? value : kNoValue;
}

unsigned Bit(bool value) {
    return value ? 1u : 0u;
}

bool Missing(double value) {
    return value != value;
}

// out[i] = f(a[i], b[i]) from `from` on.
template <typename F>
void EachBar(std::span<const double> a, std::span<const double> b, std::span<double> out,
             std::size_t from, F f) {
    for (std::size_t i = from; i < out.size(); ++i) {
        out[i] = f(a[i], b[i]);
    }
}
template <typename F>
void EachBar(std::span<const double> a, std::span<double> out, std::size_t from, F f) {
    for (std::size_t i = from; i < out.size(); ++i) {
        out[i] = f(a[i]);
    }
}

// 1 when both values exist and `compare` holds, else 0.
template <typename Compare>
void CompareSeries(std::span<const double> a, std::span<const double> b, std::span<double> out,
                   std::size_t from, Compare compare) {
    // Without short cuts (as 0 or 1 added up bitwise), so that the loop has no branch on the
    // data and compiles to vector instructions where the compiler vectorises.
    for (std::size_t i = from; i < out.size(); ++i) {
        const unsigned both = Bit(a[i] == a[i]) & Bit(b[i] == b[i]);  // neither is NaN
        out[i] = static_cast<double>(both & Bit(compare(a[i], b[i])));
    }
}

// The extreme of the last `period` values at each bar from `from` on; no value while a missing
// one is in the window. Over blocks of `period` bars from the first bar read (van Herk, Gil and
// Werman): a window spans the end of one block and the start of the next, so its extreme is that
// of a block's suffix and the next block's prefix; two passes without a data-dependent branch,
// whatever the prices do. `none` is the extreme's identity (-inf for the highest), standing in for
// missing values. The extremes do not depend on where the blocks start, so starting at the first
// bar a window from `from` reaches gives the values a start at bar 0 would.
template <typename Pick>
void WindowExtreme(std::span<const double> all, int period, std::span<double> out, std::size_t from,
                   Pick pick, double none) {
    const auto length = static_cast<std::size_t>(period);
    const std::size_t start = from >= length - 1 ? from - (length - 1) : 0;
    const std::span<const double> x = all.subspan(start, out.size() - start);
    const std::size_t count = x.size();
    static thread_local std::vector<double> suffix;
    suffix.resize(count);
    for (std::size_t end = count; end > 0;) {
        const std::size_t blockStart = (end - 1) / length * length;
        double extreme = none;
        for (std::size_t i = end; i-- > blockStart;) {
            extreme = pick(extreme, Missing(x[i]) ? none : x[i]);
            suffix[i] = extreme;
        }
        end = blockStart;
    }
    double prefix = none;
    std::size_t inBlock = 0;
    std::size_t present = 0;  // values in a row up to this bar
    for (std::size_t i = 0; i < count; ++i) {
        if (inBlock == length) {
            prefix = none;
            inBlock = 0;
        }
        ++inBlock;
        const double value = x[i];
        const bool missing = Missing(value);
        present = missing ? 0 : present + 1;
        prefix = pick(prefix, missing ? none : value);
        if (start + i >= from) {
            out[start + i] = present >= length ? pick(suffix[i + 1 - length], prefix) : kNoValue;
        }
    }
}

}  // namespace

std::size_t Reach(const ScanNode& node, std::size_t from) {
    const auto back = [from](std::size_t bars) { return from >= bars ? from - bars : 0; };
    switch (node.op) {
        case ScanOp::kRef:
        case ScanOp::kChange:
            return back(static_cast<std::size_t>(node.period));
        case ScanOp::kHighest:
        case ScanOp::kLowest:
            return back(static_cast<std::size_t>(node.period) - 1);
        case ScanOp::kCross:
            return back(1);
        case ScanOp::kStudy:
        case ScanOp::kLine:
        case ScanOp::kSum:
        case ScanOp::kStdev:
        case ScanOp::kBarsSince:
        case ScanOp::kValueWhen:
            return 0;
        default:
            return from;
    }
}

void Arithmetic(ScanOp op, std::span<const double> a, std::span<const double> b,
                std::span<double> out, std::size_t from) {
    switch (op) {
        case ScanOp::kNegate:
            EachBar(a, out, from, [](double x) { return -x; });
            break;
        case ScanOp::kAdd:
            EachBar(a, b, out, from, [](double x, double y) { return Finite(x + y); });
            break;
        case ScanOp::kSubtract:
            EachBar(a, b, out, from, [](double x, double y) { return Finite(x - y); });
            break;
        case ScanOp::kMultiply:
            EachBar(a, b, out, from, [](double x, double y) { return Finite(x * y); });
            break;
        default:
            EachBar(a, b, out, from,
                    [](double x, double y) { return y != 0.0 ? Finite(x / y) : kNoValue; });
            break;
    }
}

void Condition(ScanOp op, std::span<const double> a, std::span<const double> b,
               std::span<double> out, std::size_t from) {
    switch (op) {
        case ScanOp::kLess:
            CompareSeries(a, b, out, from, [](double x, double y) { return x < y; });
            break;
        case ScanOp::kLessEqual:
            CompareSeries(a, b, out, from, [](double x, double y) { return x <= y; });
            break;
        case ScanOp::kGreater:
            CompareSeries(a, b, out, from, [](double x, double y) { return x > y; });
            break;
        case ScanOp::kGreaterEqual:
            CompareSeries(a, b, out, from, [](double x, double y) { return x >= y; });
            break;
        case ScanOp::kEqual:
            CompareSeries(a, b, out, from, [](double x, double y) { return x == y; });
            break;
        case ScanOp::kNotEqual:
            CompareSeries(a, b, out, from, [](double x, double y) { return x != y; });
            break;
        case ScanOp::kAnd:
            EachBar(a, b, out, from, [](double x, double y) {
                return static_cast<double>(Bit(x == 1.0) & Bit(y == 1.0));
            });
            break;
        case ScanOp::kOr:
            EachBar(a, b, out, from, [](double x, double y) {
                return static_cast<double>(Bit(x == 1.0) | Bit(y == 1.0));
            });
            break;
        case ScanOp::kNot:
            EachBar(a, out, from, [](double x) { return x == 1.0 ? 0.0 : 1.0; });
            break;
        default:
            // Cross: above on this bar, at or below on the one before; both bars need both values.
            if (from == 0 && !out.empty()) {
                out[0] = 0.0;
            }
            for (std::size_t i = std::max<std::size_t>(from, 1); i < out.size(); ++i) {
                out[i] = static_cast<double>(Bit(a[i] > b[i]) & Bit(a[i - 1] <= b[i - 1]));
            }
            break;
    }
}

void LookBack(ScanOp op, std::span<const double> a, int period, std::span<double> out,
              std::size_t from) {
    const auto back = static_cast<std::size_t>(period);
    switch (op) {
        case ScanOp::kHighest:
            WindowExtreme(
                a, period, out, from, [](double x, double y) { return std::max(x, y); },
                -std::numeric_limits<double>::infinity());
            break;
        case ScanOp::kLowest:
            WindowExtreme(
                a, period, out, from, [](double x, double y) { return std::min(x, y); },
                std::numeric_limits<double>::infinity());
            break;
        case ScanOp::kRef:
            // No value before the first bar, then the series moved along by `period` bars.
            for (std::size_t i = from; i < out.size(); ++i) {
                out[i] = i >= back ? a[i - back] : kNoValue;
            }
            break;
        default:
            for (std::size_t i = from; i < out.size(); ++i) {
                const double before = i >= back ? a[i - back] : kNoValue;
                out[i] = before != 0.0 ? Finite(100.0 * (a[i] - before) / before) : kNoValue;
            }
            break;
    }
}

void Math(ScanOp op, std::span<const double> a, std::span<const double> b,
          std::span<const double> c, std::span<double> out, std::size_t from) {
    switch (op) {
        case ScanOp::kIf:
            for (std::size_t i = from; i < out.size(); ++i) {
                out[i] = a[i] == 1.0 ? b[i] : c[i];
            }
            break;
        case ScanOp::kAbs:
            EachBar(a, out, from, [](double x) { return std::fabs(x); });
            break;
        case ScanOp::kMin:
            EachBar(a, b, out, from, [](double x, double y) {
                return Missing(x) || Missing(y) ? kNoValue : std::min(x, y);
            });
            break;
        case ScanOp::kMax:
            EachBar(a, b, out, from, [](double x, double y) {
                return Missing(x) || Missing(y) ? kNoValue : std::max(x, y);
            });
            break;
        case ScanOp::kLog:
            EachBar(a, out, from, [](double x) { return x > 0.0 ? std::log(x) : kNoValue; });
            break;
        default:
            EachBar(a, out, from, [](double x) { return x >= 0.0 ? std::sqrt(x) : kNoValue; });
            break;
    }
}

void Window(ScanOp op, std::span<const double> a, int period, std::span<double> out) {
    const bool deviation = op == ScanOp::kStdev;
    const std::size_t count = out.size();
    const auto length = static_cast<std::size_t>(period);
    std::size_t i = 0;
    while (i < count) {
        if (Missing(a[i])) {
            out[i++] = kNoValue;
            continue;
        }
        // A run of values: the totals start again, as the studies start again after a gap.
        const std::size_t start = i;
        double total = 0.0;
        double squares = 0.0;
        for (; i < count && !Missing(a[i]); ++i) {
            const double x = a[i];
            total += x;
            squares += x * x;
            if (i - start + 1 < length) {
                out[i] = kNoValue;
                continue;
            }
            const double leaving = a[i + 1 - length];
            if (deviation) {
                const double mean = total / period;
                const double variance = squares / period - mean * mean;
                out[i] = variance < study_kernel::kZeroTolerance ? 0.0 : std::sqrt(variance);
            } else {
                out[i] = Finite(total);
            }
            total -= leaving;
            squares -= leaving * leaving;
        }
    }
}

void Since(ScanOp op, std::span<const double> a, std::span<const double> b, std::span<double> out) {
    if (op == ScanOp::kBarsSince) {
        double last = kNoValue;  // the bar the condition last held
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (a[i] == 1.0) {
                last = static_cast<double>(i);
            }
            out[i] = static_cast<double>(i) - last;
        }
        return;
    }
    double value = kNoValue;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (a[i] == 1.0) {
            value = b[i];
        }
        out[i] = value;
    }
}

}  // namespace scan_operations
