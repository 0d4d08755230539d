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

// 1 when both values exist and `compare` holds, else 0.
template <typename Compare>
void CompareSeries(const std::vector<double>& a, const std::vector<double>& b,
                   std::vector<double>& out, Compare compare) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        const bool both = !std::isnan(a[i]) && !std::isnan(b[i]);
        out[i] = both && compare(a[i], b[i]) ? 1.0 : 0.0;
    }
}

// The extreme of the last `period` values at each bar, over a queue of the candidates' indices
// (each value enters and leaves it once); no value while a missing one is in the window.
template <typename Better>
void WindowExtreme(const std::vector<double>& x, int period, std::vector<double>& out,
                   Better better) {
    const int count = static_cast<int>(x.size());
    std::vector<int> queue(static_cast<std::size_t>(count));
    int head = 0;
    int tail = 0;
    int lastMissing = -1;
    for (int i = 0; i < count; ++i) {
        const double value = x[static_cast<std::size_t>(i)];
        if (std::isnan(value)) {
            lastMissing = i;
            head = tail = 0;
        } else {
            while (tail > head && !better(x[static_cast<std::size_t>(queue[tail - 1])], value)) {
                --tail;
            }
            queue[static_cast<std::size_t>(tail++)] = i;
            if (queue[static_cast<std::size_t>(head)] <= i - period) {
                ++head;
            }
        }
        out[static_cast<std::size_t>(i)] =
            i - lastMissing >= period ? x[static_cast<std::size_t>(queue[head])] : kNoValue;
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
            std::transform(a.begin(), a.end(), b.begin(), out.begin(),
                           [](double x, double y) { return x == 1.0 && y == 1.0 ? 1.0 : 0.0; });
            break;
        case ScanOp::kOr:
            std::transform(a.begin(), a.end(), b.begin(), out.begin(),
                           [](double x, double y) { return x == 1.0 || y == 1.0 ? 1.0 : 0.0; });
            break;
        case ScanOp::kNot:
            std::transform(a.begin(), a.end(), out.begin(),
                           [](double x) { return x == 1.0 ? 0.0 : 1.0; });
            break;
        default:
            // Cross: above on this bar, at or below on the one before; both bars need both values.
            for (std::size_t i = 0; i < out.size(); ++i) {
                out[i] = i > 0 && a[i] > b[i] && a[i - 1] <= b[i - 1] ? 1.0 : 0.0;
            }
            break;
    }
}

// highest, lowest, ref and change over `period` bars.
void LookBack(ScanOp op, const Series& a, int period, Series& out) {
    const auto back = static_cast<std::size_t>(period);
    switch (op) {
        case ScanOp::kHighest:
            WindowExtreme(a, period, out, [](double x, double y) { return x > y; });
            break;
        case ScanOp::kLowest:
            WindowExtreme(a, period, out, [](double x, double y) { return x < y; });
            break;
        case ScanOp::kRef:
            for (std::size_t i = 0; i < out.size(); ++i) {
                out[i] = i >= back ? a[i - back] : kNoValue;
            }
            break;
        default:
            for (std::size_t i = 0; i < out.size(); ++i) {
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
    const bool present = m_fields[static_cast<std::size_t>(role)];
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        const PriceBar& bar = m_bars[i];
        float value = 0.0f;
        switch (role) {
            case kOpenField:
                value = bar.open;
                break;
            case kHighField:
                value = bar.high;
                break;
            case kLowField:
                value = bar.low;
                break;
            case kCloseField:
                value = bar.close;
                break;
            case kVolumeField:
                value = bar.volume;
                break;
            default:
                value = bar.openInterest;
                break;
        }
        // The reader gives -1 for a field a record lacks, as the studies read it.
        out[i] = present && value != -1.0f && std::isfinite(value) ? static_cast<double>(value)
                                                                   : kNoValue;
    }
}

void ScanEvaluator::ComputeStudy(int node) {
    const ScanNode& n = m_program.nodes[static_cast<std::size_t>(node)];
    const std::size_t count = m_bars.size();
    auto fill = [&](StudyColumn& column, int role) {
        column.values.resize(count);
        FieldSeries(role, column.values);
        column.complete = std::none_of(column.values.begin(), column.values.end(),
                                       [](double v) { return std::isnan(v); });
    };
    if (n.a >= 0) {
        const std::vector<double>& source = m_series[static_cast<std::size_t>(n.a)];
        m_input.close.values.assign(source.begin(), source.end());
        m_input.close.complete =
            std::none_of(source.begin(), source.end(), [](double v) { return std::isnan(v); });
    } else {
        fill(m_input.close, kCloseField);
    }
    // The other columns the study reads; those it does not are left without values.
    for (const auto& [column, role] :
         {std::pair{&m_input.high, kHighField}, std::pair{&m_input.low, kLowField},
          std::pair{&m_input.volume, kVolumeField}}) {
        if (StudyReads(n.study.kind, role)) {
            fill(*column, role);
        } else {
            column->values.assign(count, kNoValue);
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
