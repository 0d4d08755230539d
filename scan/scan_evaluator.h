#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "quotes/price_series.h"
#include "scan/scan_expression.h"
#include "studies/study_lines.h"

// Evaluates the nodes of a program over the bars of one security at a time. Each node is computed
// over every bar once, when first asked for, from its operands' series and the studies of
// studies/; the storage is kept from one security to the next. A bar where a value does not exist
// (a study's warm-up, a field the records lack or a missing value, a bar before the first, a
// division by zero) holds NaN; a comparison with such a value is false (0), never NaN, and a
// condition is 1 where it holds.
//
// REQUIRES: the program outlives the evaluator and gains no nodes while it is used.
class ScanEvaluator {
public:
    explicit ScanEvaluator(const ScanProgram& program);

    // Starts on `bars` (oldest first), whose records hold `fields`: every value is computed again.
    // The bars must stay alive until the next Start.
    void Start(std::span<const PriceBar> bars, const FieldPresence& fields);

    int BarCount() const { return static_cast<int>(m_bars.size()); }
    // Node `node` at every bar.
    const std::vector<double>& Series(int node);
    // Node `node` at `bar` (NaN for no value; the last bar when -1).
    double Value(int node, int bar = -1);
    // Whether the condition `node` holds at `bar` (the last bar when -1).
    bool Holds(int node, int bar = -1) { return Value(node, bar) == 1.0; }

private:
    void Compute(int node);
    void ComputeStudy(int node);
    void FieldSeries(int role, std::vector<double>& out) const;

    const ScanProgram& m_program;
    std::span<const PriceBar> m_bars;
    FieldPresence m_fields{};
    std::uint64_t m_generation = 0;  // of the bars started on
    std::vector<std::uint64_t> m_computed;
    std::vector<std::vector<double>> m_series;    // one per node
    std::vector<std::vector<StudyLine>> m_lines;  // of study nodes
    StudyInput m_input;
    // What each column of m_input (close, high, low, volume) holds, and for which bars: a node's
    // series (its index), a field, or no values.
    struct InputHolds {
        std::uint64_t generation = 0;
        int what = 0;
    };
    std::array<InputHolds, 4> m_holds{};
};
