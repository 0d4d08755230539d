#pragma once

#include <cstddef>
#include <span>

#include "scan/scan_expression.h"

// The computations of the scan language's nodes over a series of bars. Each writes out[i] for
// the bars i from `from` to the end (out.size()) from its operands' values, reading them back
// only as far as the operation reaches (ScanReach); what lies before `from` is left as it was.
// A value that does not exist is NaN; a condition is 1 where it holds and 0 elsewhere, never NaN.
namespace scan_operations {

// The first bar of an operand that node `node` reads to compute its bars from `from` on: the same
// bar for an operation of one bar, `period` bars before for ref, 0 for those that run over the
// whole history (the studies, sum and stdev with their running totals, barssince, valuewhen).
std::size_t Reach(const ScanNode& node, std::size_t from);

// + - * / and unary minus: no value where a result is not finite.
void Arithmetic(ScanOp op, std::span<const double> a, std::span<const double> b,
                std::span<double> out, std::size_t from);

// Comparisons, and, or, not and cross.
void Condition(ScanOp op, std::span<const double> a, std::span<const double> b,
               std::span<double> out, std::size_t from);

// highest, lowest, ref and change over `period` bars.
void LookBack(ScanOp op, std::span<const double> a, int period, std::span<double> out,
              std::size_t from);

// if, abs, min, max, log and sqrt, bar by bar.
void Math(ScanOp op, std::span<const double> a, std::span<const double> b,
          std::span<const double> c, std::span<double> out, std::size_t from);

// sum and stdev of the last `period` values, over every bar: running totals as the studies keep
// them (a simple average's, Bollinger's deviation's), started again after a missing value, so
// that sum(x, n) / n is sma(x, n) and stdev the Bollinger Bands' deviation to the last bit.
void Window(ScanOp op, std::span<const double> a, int period, std::span<double> out);

// barssince(a) and valuewhen(a, b), over every bar.
void Since(ScanOp op, std::span<const double> a, std::span<const double> b, std::span<double> out);

}  // namespace scan_operations
