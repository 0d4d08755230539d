#pragma once

#include <span>

#include "quotes/price_series.h"
#include "quotes/status.h"

// Simple moving average of `source` over windows of `length` rows, written into `target` from row
// `start` on. Target rows start .. start + length - 2 become 0 (the window is not full yet); each
// later row the mean of the `length` source rows ending at it. The sum runs along the series as a
// float (rounding accumulates, as it always has) while each step is taken in double precision.
// Rows before `start` are not touched. A length below 1 has no average: those rows become 0.
// Returns kQuoteOk.
QuoteStatus MovingAverage(const SeriesColumn<float>& source, const SeriesColumn<float>& target,
                          int length, int start);

// The same average over plain arrays of any length (a whole history): target[i] is 0 while the
// window is not full, then the mean of the `length` values ending at source[i]. `target` is as
// long as `source`.
void MovingAverage(std::span<const float> source, std::span<float> target, int length);
