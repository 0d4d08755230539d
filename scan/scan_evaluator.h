#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "quotes/price_series.h"
#include "scan/scan_expression.h"
#include "studies/named_line_source.h"
#include "studies/study_lines.h"

// Evaluates the nodes of a program over the bars of one security at a time. A node asked for is
// computed, with what it needs, when first asked for after a Start, from its operands' series and
// the studies of studies/. A bar where a value does not exist (a study's warm-up, a field the
// records lack or a missing value, a bar before the first, a division by zero) holds NaN; a
// comparison with such a value is false (0), never NaN, and a condition is 1 where it holds.
//
// Memory stays a few series whatever the program's size: the nodes are computed in an order that
// holds the fewest series at once (the larger operand first), a node's series is dropped as soon
// as every node that reads it has been computed (unless it was asked for, or kept), and the
// storage is reused, from node to node and from one security to the next. A value asked for at one
// bar (the scan's last bar) is computed only over the bars it reaches back to, where the
// operations allow: a comparison of closes computes one bar, a study or sum() the whole history.
// An evaluation that would hold more than the memory budget gives no values and says so
// (Problem()) rather than exhausting the memory.
//
// REQUIRES: the program outlives the evaluator and gains no nodes while it is used.
class ScanEvaluator {
public:
    explicit ScanEvaluator(const ScanProgram& program);

    // Nodes whose series the caller reads after asking for others (a backtest's terms): held until
    // the next Start even once no other node needs them.
    void Keep(std::span<const int> nodes);
    // Where line("NAME") reads; none gives it no value. The source must outlive its use.
    void SetLineSource(const NamedLineSource* source) { m_lineSource = source; }
    // The most bytes of series an evaluation may hold (kDefaultMemoryBudget).
    void SetMemoryBudget(std::size_t bytes) { m_budget = bytes; }
    static constexpr std::size_t kDefaultMemoryBudget = std::size_t{1} << 30;

    // Starts on `bars` (oldest first), whose records hold `fields`: every value is computed again.
    // The bars must stay alive until the next Start.
    void Start(std::span<const PriceBar> bars, const FieldPresence& fields);

    int BarCount() const { return static_cast<int>(m_bars.size()); }
    // Node `node` at every bar. Valid until the next Start.
    const std::vector<double>& Series(int node);
    // Node `node` at `bar` (NaN for no value; the last bar when -1).
    double Value(int node, int bar = -1);
    // Whether the condition `node` holds at `bar` (the last bar when -1).
    bool Holds(int node, int bar = -1) { return Value(node, bar) == 1.0; }

    // Why the evaluation since the last Start gives no values: it needed more memory than it may
    // take. Empty when all is well.
    const std::string& Problem() const { return m_problem; }
    // The most series (and study lines) held at once since the last Start.
    int PeakSeriesHeld() const { return m_peakHeld; }

private:
    static constexpr std::size_t kNotComputed = static_cast<std::size_t>(-1);

    // Computes `root` from bar `from` on, with whatever it needs that is not held yet.
    void Evaluate(int root, std::size_t from);
    void Compute(int node, std::size_t from);
    void ComputeStudy(int node);
    void FieldSeries(int role, std::vector<double>& out, std::size_t from) const;
    // Storage for a series of the bars; false (with the problem told) beyond the budget.
    bool Acquire(std::vector<double>& series);
    void Release(int node);
    void Fail(std::string problem);
    // The operands of a node, in slot order (-1 for none).
    std::array<int, 3> Operands(int node) const;

    const ScanProgram& m_program;
    // Every node, operands before the nodes that read them and the operand that needs more series
    // first, so that an evaluation holds the fewest at once.
    std::vector<int> m_order;
    std::vector<int> m_position;   // of each node in m_order
    std::vector<int> m_consumers;  // how many operand slots of the program name each node
    std::vector<bool> m_kept;

    std::span<const PriceBar> m_bars;
    FieldPresence m_fields{};
    std::uint64_t m_generation = 0;  // of the bars started on
    // Since the last Start, per node: the first bar it holds values from (kNotComputed when it
    // holds none), the operand slots that will still read it, whether it was computed once and
    // whether it was asked for (its series is then the caller's until the next Start).
    std::vector<std::size_t> m_from;
    std::vector<int> m_remaining;
    std::vector<bool> m_counted;
    std::vector<bool> m_asked;
    std::vector<std::vector<double>> m_series;    // one per node
    std::vector<std::vector<StudyLine>> m_lines;  // of study nodes
    std::vector<std::vector<double>> m_spare;     // storage of dropped series, for reuse
    int m_held = 0;
    int m_peakHeld = 0;
    std::size_t m_budget = kDefaultMemoryBudget;
    std::string m_problem;
    std::vector<double> m_noValues;
    const NamedLineSource* m_lineSource = nullptr;

    StudyInput m_input;
    // What each column of m_input (close, high, low, volume) holds, and for which bars: a node's
    // series (its index), a field, or no values.
    struct InputHolds {
        std::uint64_t generation = 0;
        int what = 0;
    };
    std::array<InputHolds, 4> m_holds{};
};
