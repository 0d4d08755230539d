#include "scan/scan_evaluator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

#include "scan/scan_operations.h"
#include "studies/study_table.h"

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// "12 MB", for a message.
std::string Megabytes(std::size_t bytes) {
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

}  // namespace

std::array<int, 3> ScanEvaluator::Operands(int node) const {
    const ScanNode& n = m_program.nodes[static_cast<std::size_t>(node)];
    return {n.a, n.b, n.c};
}

ScanEvaluator::ScanEvaluator(const ScanProgram& program)
    : m_program(program),
      m_position(program.nodes.size(), 0),
      m_consumers(program.nodes.size(), 0),
      m_kept(program.nodes.size(), false),
      m_from(program.nodes.size(), kNotComputed),
      m_remaining(program.nodes.size(), 0),
      m_counted(program.nodes.size(), false),
      m_asked(program.nodes.size(), false),
      m_series(program.nodes.size()),
      m_lines(program.nodes.size()) {
    const std::size_t count = program.nodes.size();
    // The series a node's evaluation holds at most (Sethi and Ullman's numbering): its operands
    // are computed one after the other, the hungriest first, each held while the next is made.
    std::vector<int> need(count, 1);
    auto byNeed = [&need](std::array<int, 3> operands) {
        std::sort(operands.begin(), operands.end(), [&need](int x, int y) {
            const int nx = x < 0 ? -1 : need[static_cast<std::size_t>(x)];
            const int ny = y < 0 ? -1 : need[static_cast<std::size_t>(y)];
            return nx > ny;
        });
        return operands;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const ScanNode& node = program.nodes[i];
        const int own = node.op == ScanOp::kStudy
                            ? static_cast<int>(StudyRowOf(node.study.kind).outputs.size())
                            : 1;
        int most = own;
        int held = 0;
        for (const int operand : byNeed(Operands(static_cast<int>(i)))) {
            if (operand >= 0) {
                most = std::max(most, held + need[static_cast<std::size_t>(operand)]);
                ++held;
                ++m_consumers[static_cast<std::size_t>(operand)];
            }
        }
        need[i] = std::max(most, held + own);
    }
    // Operands first, depth first from the nodes nothing reads (the expressions' tops, the last
    // first), without recursion: a formula's nodes nest as deep as its calls.
    std::vector<bool> placed(count, false);
    std::vector<std::pair<int, int>> stack;  // a node and how many of its operands are done
    for (std::size_t top = count; top-- > 0;) {
        if (placed[top]) {
            continue;
        }
        stack.push_back({static_cast<int>(top), 0});
        placed[top] = true;
        while (!stack.empty()) {
            auto& [node, done] = stack.back();
            const std::array<int, 3> operands = byNeed(Operands(node));
            if (done < 3) {
                const int operand = operands[static_cast<std::size_t>(done++)];
                if (operand >= 0 && !placed[static_cast<std::size_t>(operand)]) {
                    placed[static_cast<std::size_t>(operand)] = true;
                    stack.push_back({operand, 0});
                }
                continue;
            }
            m_position[static_cast<std::size_t>(node)] = static_cast<int>(m_order.size());
            m_order.push_back(node);
            stack.pop_back();
        }
    }
}

void ScanEvaluator::Keep(std::span<const int> nodes) {
    for (const int node : nodes) {
        m_kept[static_cast<std::size_t>(node)] = true;
    }
}

void ScanEvaluator::Start(std::span<const PriceBar> bars, const FieldPresence& fields) {
    for (std::size_t node = 0; node < m_from.size(); ++node) {
        if (m_from[node] != kNotComputed) {
            Release(static_cast<int>(node));
        }
    }
    m_bars = bars;
    m_fields = fields;
    ++m_generation;
    m_remaining = m_consumers;
    std::fill(m_counted.begin(), m_counted.end(), false);
    std::fill(m_asked.begin(), m_asked.end(), false);
    m_held = 0;
    m_peakHeld = 0;
    m_problem.clear();
}

const std::vector<double>& ScanEvaluator::Series(int node) {
    Evaluate(node, 0);
    if (!m_problem.empty()) {
        m_noValues.assign(m_bars.size(), kNoValue);
        return m_noValues;
    }
    return m_series[static_cast<std::size_t>(node)];
}

double ScanEvaluator::Value(int node, int bar) {
    if (bar < 0) {
        bar = BarCount() - 1;
    }
    const bool condition = m_program.IsCondition(node);
    if (bar < 0 || bar >= BarCount()) {
        return condition ? 0.0 : kNoValue;
    }
    Evaluate(node, static_cast<std::size_t>(bar));
    if (!m_problem.empty()) {
        return condition ? 0.0 : kNoValue;
    }
    return m_series[static_cast<std::size_t>(node)][static_cast<std::size_t>(bar)];
}

void ScanEvaluator::Evaluate(int root, std::size_t from) {
    const auto held = [this](int node, std::size_t bar) {
        return m_from[static_cast<std::size_t>(node)] <= bar;
    };
    if (!m_problem.empty() || held(root, from)) {
        m_asked[static_cast<std::size_t>(root)] = true;
        return;
    }
    // Walking down from the root, the first bar each node must hold for it; those that hold it
    // already are left as they are.
    const std::size_t last = static_cast<std::size_t>(m_position[static_cast<std::size_t>(root)]);
    std::vector<std::size_t> need(m_program.nodes.size(), kNotComputed);
    need[static_cast<std::size_t>(root)] = from;
    for (std::size_t k = last + 1; k-- > 0;) {
        const int node = m_order[k];
        std::size_t& bar = need[static_cast<std::size_t>(node)];
        if (bar == kNotComputed || held(node, bar)) {
            bar = kNotComputed;
            continue;
        }
        const std::size_t reach =
            scan_operations::Reach(m_program.nodes[static_cast<std::size_t>(node)], bar);
        for (const int operand : Operands(node)) {
            if (operand >= 0) {
                std::size_t& operandBar = need[static_cast<std::size_t>(operand)];
                operandBar = std::min(operandBar, reach);
            }
        }
    }
    // Walking up, each node is computed, and what no node still to be computed reads is dropped.
    try {
        for (std::size_t k = 0; k <= last; ++k) {
            const int node = m_order[k];
            const std::size_t bar = need[static_cast<std::size_t>(node)];
            if (bar == kNotComputed) {
                continue;
            }
            for (const int operand : Operands(node)) {
                // An operand dropped since (a node read again over more bars) is made again.
                const std::size_t reach =
                    scan_operations::Reach(m_program.nodes[static_cast<std::size_t>(node)], bar);
                if (operand >= 0 && !held(operand, reach)) {
                    Evaluate(operand, reach);
                }
            }
            if (!m_problem.empty()) {
                return;
            }
            Compute(node, bar);
            if (!m_problem.empty()) {
                return;
            }
            if (m_counted[static_cast<std::size_t>(node)]) {
                continue;
            }
            m_counted[static_cast<std::size_t>(node)] = true;
            for (const int operand : Operands(node)) {
                if (operand < 0) {
                    continue;
                }
                const auto at = static_cast<std::size_t>(operand);
                if (--m_remaining[at] <= 0 && !m_kept[at] && !m_asked[at] && operand != root) {
                    Release(operand);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        Fail("there is not enough memory to evaluate it over " + std::to_string(m_bars.size()) +
             " bars");
        return;
    }
    m_asked[static_cast<std::size_t>(root)] = true;
}

bool ScanEvaluator::Acquire(std::vector<double>& series) {
    const std::size_t bytes = static_cast<std::size_t>(m_held + 1) * m_bars.size() * sizeof(double);
    if (bytes > m_budget) {
        Fail("it would take more than " + Megabytes(m_budget) + " of memory over " +
             std::to_string(m_bars.size()) + " bars");
        return false;
    }
    if (series.capacity() == 0 && !m_spare.empty()) {
        series = std::move(m_spare.back());
        m_spare.pop_back();
    }
    series.resize(m_bars.size());
    m_peakHeld = std::max(m_peakHeld, ++m_held);
    return true;
}

void ScanEvaluator::Release(int node) {
    const auto at = static_cast<std::size_t>(node);
    auto keep = [this](std::vector<double>& series) {
        if (series.capacity() > 0) {
            m_spare.push_back(std::move(series));
            series = {};
        }
        --m_held;
    };
    if (m_program.nodes[at].op == ScanOp::kStudy) {
        for (StudyLine& line : m_lines[at]) {
            keep(line.values);
        }
    } else {
        keep(m_series[at]);
    }
    m_from[at] = kNotComputed;
}

void ScanEvaluator::Fail(std::string problem) {
    if (m_problem.empty()) {
        m_problem = std::move(problem);
    }
}

void ScanEvaluator::FieldSeries(int role, std::vector<double>& out, std::size_t from) const {
    if (!m_fields[static_cast<std::size_t>(role)]) {
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), kNoValue);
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
    for (std::size_t i = from; i < m_bars.size(); ++i) {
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
            FieldSeries(role, values, 0);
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
    std::vector<StudyLine>& lines = m_lines[static_cast<std::size_t>(node)];
    lines.resize(StudyRowOf(n.study.kind).outputs.size());
    for (StudyLine& line : lines) {
        if (!Acquire(line.values)) {
            return;
        }
    }
    ::ComputeStudy(n.study, m_input, lines);
}

void ScanEvaluator::Compute(int node, std::size_t from) {
    const auto at = static_cast<std::size_t>(node);
    const ScanNode& n = m_program.nodes[at];
    const bool fresh = m_from[at] == kNotComputed;
    if (n.op == ScanOp::kStudy) {
        if (fresh) {
            ComputeStudy(node);
        }
        m_from[at] = 0;
        return;
    }
    std::vector<double>& out = m_series[at];
    if (fresh && !Acquire(out)) {
        return;
    }
    static const std::vector<double> kNone;
    const auto operand = [this](int index) -> const std::vector<double>& {
        return index >= 0 ? m_series[static_cast<std::size_t>(index)] : kNone;
    };
    const std::vector<double>& a = operand(n.a);
    const std::vector<double>& b = operand(n.b);
    const std::vector<double>& c = operand(n.c);
    switch (n.op) {
        case ScanOp::kNumber:
            std::fill(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), n.number);
            break;
        case ScanOp::kField:
            FieldSeries(n.field, out, from);
            break;
        case ScanOp::kNegate:
        case ScanOp::kAdd:
        case ScanOp::kSubtract:
        case ScanOp::kMultiply:
        case ScanOp::kDivide:
            scan_operations::Arithmetic(n.op, a, b, out, from);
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
            scan_operations::Condition(n.op, a, b, out, from);
            break;
        case ScanOp::kHighest:
        case ScanOp::kLowest:
        case ScanOp::kRef:
        case ScanOp::kChange:
            scan_operations::LookBack(n.op, a, n.period, out, from);
            break;
        case ScanOp::kIf:
        case ScanOp::kAbs:
        case ScanOp::kMin:
        case ScanOp::kMax:
        case ScanOp::kLog:
        case ScanOp::kSqrt:
            scan_operations::Math(n.op, a, b, c, out, from);
            break;
        case ScanOp::kSum:
        case ScanOp::kStdev:
            scan_operations::Window(n.op, a, n.period, out);
            from = 0;
            break;
        case ScanOp::kBarsSince:
        case ScanOp::kValueWhen:
            scan_operations::Since(n.op, a, b, out);
            from = 0;
            break;
        case ScanOp::kDrawnLine: {
            std::string error;
            if (m_lineSource == nullptr || !m_lineSource->LineSeries(n.text, m_bars, out, error)) {
                out.assign(m_bars.size(), kNoValue);
            }
            from = 0;
            break;
        }
        case ScanOp::kLine: {
            const std::vector<StudyLine>& lines = m_lines[static_cast<std::size_t>(n.a)];
            const auto line = static_cast<std::size_t>(n.line);
            if (line < lines.size() && lines[line].values.size() == out.size()) {
                std::copy(lines[line].values.begin(), lines[line].values.end(), out.begin());
            } else {
                std::fill(out.begin(), out.end(), kNoValue);
            }
            from = 0;
            break;
        }
        case ScanOp::kStudy:
            break;
    }
    m_from[at] = std::min(fresh ? kNotComputed : m_from[at], from);
}
