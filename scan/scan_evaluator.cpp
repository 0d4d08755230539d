#include "scan/scan_evaluator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// A result that is not a finite number (an overflow, a division by zero) has no value.
double Finite(double value) {
    return std::isfinite(value) ? value : kNoValue;
}

unsigned Bit(bool value) {
    return value ? 1u : 0u;
}

// 1 when both values exist and `compare` holds, else 0.
template <typename Compare>
void CompareSeries(const std::vector<double>& a, const std::vector<double>& b,
                   std::vector<double>& out, Compare compare) {
    // Without short cuts (as 0 or 1 added up bitwise), so that the loop has no branch on the
    // data and compiles to vector instructions where the compiler vectorises.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned both = Bit(a[i] == a[i]) & Bit(b[i] == b[i]);  // neither is NaN
        out[i] = static_cast<double>(both & Bit(compare(a[i], b[i])));
    }
}

// The extreme of the last `period` values at each bar; no value while a missing one is in the
// window. Over blocks of `period` bars from the first (van Herk, Gil and Werman): a window spans
// the end of one block and the start of the next, so its extreme is that of a block's suffix and
// the next block's prefix; two passes without a data-dependent branch, whatever the prices do.
// `none` is the extreme's identity (-inf for the highest), standing in for missing values.
template <typename Pick>
void WindowExtreme(const std::vector<double>& x, int period, std::vector<double>& out, Pick pick,
                   double none) {
    const std::size_t count = x.size();
    const auto length = static_cast<std::size_t>(period);
    static thread_local std::vector<double> suffix;
    suffix.resize(count);
    for (std::size_t end = count; end > 0;) {
        const std::size_t start = (end - 1) / length * length;
        double extreme = none;
        for (std::size_t i = end; i-- > start;) {
            extreme = pick(extreme, std::isnan(x[i]) ? none : x[i]);
            suffix[i] = extreme;
        }
        end = start;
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
        const bool missing = std::isnan(value);
        present = missing ? 0 : present + 1;
        prefix = pick(prefix, missing ? none : value);
        out[i] = present >= length ? pick(suffix[i + 1 - length], prefix) : kNoValue;
    }
}

using Series = std::vector<double>;

// + - * / and unary minus: no value where a result is not finite.
void Arithmetic(ScanOp op, const Series& a, const Series& b, Series& out) {
    switch (op) {
        case ScanOp::kNegate:
            std::transform(a.begin(), a.end(), out.begin(), [](double x) { return -x; });
            break;
        case ScanOp::kAdd:
            std::transform(a.begin(), a.end(), b.begin(), out.begin(),
                           [](double x, double y) { return Finite(x + y); });
            break;
        case ScanOp::kSubtract:
            std::transform(a.begin(), a.end(), b.begin(), out.begin(),
                           [](double x, double y) { return Finite(x - y); });
            break;
        case ScanOp::kMultiply:
            std::transform(a.begin(), a.end(), b.begin(), out.begin(),
                           [](double x, double y) { return Finite(x * y); });
            break;
        default:
            std::transform(a.begin(), a.end(), b.begin(), out.begin(),
                           [](double x, double y) { return y != 0.0 ? Finite(x / y) : kNoValue; });
            break;
    }
}

// Comparisons, logic and cross: 1 where the condition holds, else 0.
void Condition(ScanOp op, const Series& a, const Series& b, Series& out) {
    switch (op) {
        case ScanOp::kLess:
            CompareSeries(a, b, out, [](double x, double y) { return x < y; });
            break;
        case ScanOp::kLessEqual:
            CompareSeries(a, b, out, [](double x, double y) { return x <= y; });
            break;
        case ScanOp::kGreater:
            CompareSeries(a, b, out, [](double x, double y) { return x > y; });
            break;
        case ScanOp::kGreaterEqual:
            CompareSeries(a, b, out, [](double x, double y) { return x >= y; });
            break;
        case ScanOp::kEqual:
            CompareSeries(a, b, out, [](double x, double y) { return x == y; });
            break;
        case ScanOp::kNotEqual:
            CompareSeries(a, b, out, [](double x, double y) { return x != y; });
            break;
        case ScanOp::kAnd:
            std::transform(a.begin(), a.end(), b.begin(), out.begin(), [](double x, double y) {
                return static_cast<double>(Bit(x == 1.0) & Bit(y == 1.0));
            });
            break;
        case ScanOp::kOr:
            std::transform(a.begin(), a.end(), b.begin(), out.begin(), [](double x, double y) {
                return static_cast<double>(Bit(x == 1.0) | Bit(y == 1.0));
            });
            break;
        case ScanOp::kNot:
            std::transform(a.begin(), a.end(), out.begin(),
                           [](double x) { return x == 1.0 ? 0.0 : 1.0; });
            break;
        default:
            // Cross: above on this bar, at or below on the one before; both bars need both values.
            if (!out.empty()) {
                out[0] = 0.0;
            }
            for (std::size_t i = 1; i < out.size(); ++i) {
                out[i] = static_cast<double>(Bit(a[i] > b[i]) & Bit(a[i - 1] <= b[i - 1]));
            }
            break;
    }
}

// highest, lowest, ref and change over `period` bars.
void LookBack(ScanOp op, const Series& a, int period, Series& out) {
    const std::size_t count = out.size();
    switch (op) {
        case ScanOp::kHighest:
            WindowExtreme(
                a, period, out, [](double x, double y) { return std::max(x, y); },
                -std::numeric_limits<double>::infinity());
            break;
        case ScanOp::kLowest:
            WindowExtreme(
                a, period, out, [](double x, double y) { return std::min(x, y); },
                std::numeric_limits<double>::infinity());
            break;
        case ScanOp::kRef: {
            // No value before the first bar, then the series moved along by `period` bars.
            const std::size_t shift = std::min(count, static_cast<std::size_t>(period));
            std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(shift), kNoValue);
            std::copy(a.begin(), a.end() - static_cast<std::ptrdiff_t>(shift),
                      out.begin() + static_cast<std::ptrdiff_t>(shift));
            break;
        }
        default:
            for (std::size_t i = 0; i < count; ++i) {
                const auto back = static_cast<std::size_t>(period);
                const double before = i >= back ? a[i - back] : kNoValue;
                out[i] = before != 0.0 ? Finite(100.0 * (a[i] - before) / before) : kNoValue;
            }
            break;
    }
}

}  // namespace

ScanEvaluator::ScanEvaluator(const ScanProgram& program)
    : m_program(program),
      m_computed(program.nodes.size(), 0),
      m_series(program.nodes.size()),
      m_lines(program.nodes.size()) {}

void ScanEvaluator::Start(std::span<const PriceBar> bars, const FieldPresence& fields) {
    m_bars = bars;
    m_fields = fields;
    ++m_generation;
}

const std::vector<double>& ScanEvaluator::Series(int node) {
    const auto index = static_cast<std::size_t>(node);
    if (m_computed[index] != m_generation) {
        // Operands come before the nodes that use them: mark what `node` needs, walking down,
        // then compute it walking up.
        std::vector<bool> needed(index + 1, false);
        needed[index] = true;
        for (std::size_t i = index + 1; i-- > 0;) {
            if (!needed[i] || m_computed[i] == m_generation) {
                continue;
            }
            const ScanNode& n = m_program.nodes[i];
            if (n.a >= 0) {
                needed[static_cast<std::size_t>(n.a)] = true;
            }
            if (n.b >= 0) {
                needed[static_cast<std::size_t>(n.b)] = true;
            }
        }
        for (std::size_t i = 0; i <= index; ++i) {
            if (needed[i] && m_computed[i] != m_generation) {
                Compute(static_cast<int>(i));
                m_computed[i] = m_generation;
            }
        }
    }
    return m_series[index];
}

double ScanEvaluator::Value(int node, int bar) {
    if (bar < 0) {
        bar = BarCount() - 1;
    }
    if (bar < 0 || bar >= BarCount()) {
        return m_program.IsCondition(node) ? 0.0 : kNoValue;
    }
    return Series(node)[static_cast<std::size_t>(bar)];
}

void ScanEvaluator::FieldSeries(int role, std::vector<double>& out) const {
    if (!m_fields[static_cast<std::size_t>(role)]) {
        std::fill(out.begin(), out.end(), kNoValue);
        return;
    }
    float PriceBar::*field = &PriceBar::openInterest;
    switch (role) {
        case kOpenField:
            field = &PriceBar::open;
            break;
        case kHighField:
            field = &PriceBar::high;
            break;
        case kLowField:
            field = &PriceBar::low;
            break;
        case kCloseField:
            field = &PriceBar::close;
            break;
        case kVolumeField:
            field = &PriceBar::volume;
            break;
        default:
            break;
    }
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        const float value = m_bars[i].*field;
        // The reader gives -1 for a field a record lacks, as the studies read it.
        out[i] = value != -1.0f && std::isfinite(value) ? static_cast<double>(value) : kNoValue;
    }
}

void ScanEvaluator::ComputeStudy(int node) {
    const ScanNode& n = m_program.nodes[static_cast<std::size_t>(node)];
    const std::size_t count = m_bars.size();
    // Each column is made only when it holds something else: studies of one security mostly
    // read the same close and leave the same columns unread.
    auto make = [&](StudyColumn& column, InputHolds& holds, int what, auto&& values) {
        if (holds.generation == m_generation && holds.what == what) {
            return;
        }
        values(column.values);
        column.complete = std::none_of(column.values.begin(), column.values.end(),
                                       [](double v) { return std::isnan(v); });
        holds = {m_generation, what};
    };
    auto field = [&](int role) {
        return [this, role, count](std::vector<double>& values) {
            values.resize(count);
            FieldSeries(role, values);
        };
    };
    const auto blank = [count](std::vector<double>& values) { values.assign(count, kNoValue); };
    constexpr int kBlank = -1;
    if (n.a >= 0) {
        const std::vector<double>& source = m_series[static_cast<std::size_t>(n.a)];
        make(m_input.close, m_holds[0], n.a, [&source](std::vector<double>& values) {
            values.assign(source.begin(), source.end());
        });
    } else {
        make(m_input.close, m_holds[0], kBlank - 1 - kCloseField, field(kCloseField));
    }
    // The other columns the study reads; those it does not are left without values.
    const struct {
        StudyColumn& column;
        InputHolds& holds;
        FieldRole role;
    } others[] = {{m_input.high, m_holds[1], kHighField},
                  {m_input.low, m_holds[2], kLowField},
                  {m_input.volume, m_holds[3], kVolumeField}};
    for (const auto& other : others) {
        if (StudyReads(n.study.kind, other.role)) {
            make(other.column, other.holds, other.role, field(other.role));
        } else {
            make(other.column, other.holds, kBlank, blank);
        }
    }
    ::ComputeStudy(n.study, m_input, m_lines[static_cast<std::size_t>(node)]);
}

void ScanEvaluator::Compute(int node) {
    const ScanNode& n = m_program.nodes[static_cast<std::size_t>(node)];
    std::vector<double>& out = m_series[static_cast<std::size_t>(node)];
    const std::size_t count = m_bars.size();
    out.resize(count);
    static const std::vector<double> kNone;
    const std::vector<double>& a = n.a >= 0 ? m_series[static_cast<std::size_t>(n.a)] : kNone;
    const std::vector<double>& b = n.b >= 0 ? m_series[static_cast<std::size_t>(n.b)] : kNone;
    switch (n.op) {
        case ScanOp::kNumber:
            std::fill(out.begin(), out.end(), n.number);
            break;
        case ScanOp::kField:
            FieldSeries(n.field, out);
            break;
        case ScanOp::kNegate:
        case ScanOp::kAdd:
        case ScanOp::kSubtract:
        case ScanOp::kMultiply:
        case ScanOp::kDivide:
            Arithmetic(n.op, a, b, out);
            break;
        case ScanOp::kLess:
        case ScanOp::kLessEqual:
        case ScanOp::kGreater:
        case ScanOp::kGreaterEqual:
        case ScanOp::kEqual:
        case ScanOp::kNotEqual:
        case ScanOp::kAnd:
        case ScanOp::kOr:
        case ScanOp::kNot:
        case ScanOp::kCross:
            Condition(n.op, a, b, out);
            break;
        case ScanOp::kHighest:
        case ScanOp::kLowest:
        case ScanOp::kRef:
        case ScanOp::kChange:
            LookBack(n.op, a, n.period, out);
            break;
        case ScanOp::kStudy:
            ComputeStudy(node);
            break;
        case ScanOp::kLine: {
            const std::vector<StudyLine>& lines = m_lines[static_cast<std::size_t>(n.a)];
            const auto line = static_cast<std::size_t>(n.line);
            if (line < lines.size() && lines[line].values.size() == count) {
                std::copy(lines[line].values.begin(), lines[line].values.end(), out.begin());
            } else {
                std::fill(out.begin(), out.end(), kNoValue);
            }
            break;
        }
    }
}
