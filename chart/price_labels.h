#pragma once

#include <span>
#include <string>
#include <vector>

#include "chart/scale_map.h"

// The labels of a price scale beyond the chart's own three: round values along the right axis,
// never closer together than a gap, written with the digits they need.

// The round prices from `low` to `high` to label on `map`, lowest first: on a linear scale (or a
// logarithmic one spanning no more than a decade) the multiples of the finest step of 1, 2, 2.5 or
// 5 times a power of ten; on a wider logarithmic scale 1, 2, 3, 5 or 1, 2, 5 times the powers of
// ten, or the powers alone, every so many decades where even those crowd. The finest choice whose
// labels lie `minGap` or more apart wins; labels within `minGap` of a position in `taken` (the
// highest, lowest and last prices) are left out.
std::vector<double> RoundPriceLabels(const ScaleMap& map, double low, double high, int minGap,
                                     std::span<const int> taken = {});

// The same in percent of `base` (the close of the first bar shown): the prices at round changes
// ("+10%", "-5%") from `low` to `high`. None for a base that is not positive.
std::vector<double> RoundPercentLabels(const ScaleMap& map, double low, double high, double base,
                                       int minGap, std::span<const int> taken = {});

// How tall a label right of the price axis is taken to be, in logical units: round labels keep two
// of these apart.
inline constexpr int kScaleTextHeight = 12;

// A round value with the digits it needs and no more: "100", "2.5", "0.002".
std::string RoundLabelText(double value);
// Any price with two decimals from 1 up, and enough for three significant digits below ("0.0123"),
// so a penny stock never reads "0.00".
std::string PriceText(double price);
// The change of `price` from `base` in percent, signed, to a hundredth with the digits it needs:
// "+12.5%", "0%", "-3%".
std::string PercentText(double price, double base);
