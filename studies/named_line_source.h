#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/price_series.h"

// Where an expression's line("NAME") finds its values: the named lines the user drew on the
// security whose bars are evaluated, placed among those bars at their period. Whoever knows the
// security and the period (the scan of one security, a chart's history) makes one and hands it to
// the evaluation; without one, line() has no value.
class NamedLineSource {
public:
    virtual ~NamedLineSource() = default;

    // The price of the line named `name` at each of `bars` (oldest first), NaN where it has none.
    // False, with `values` all NaN and the reason in `error`, when there is no such line.
    virtual bool LineSeries(std::string_view name, std::span<const PriceBar> bars,
                            std::vector<double>& values, std::string& error) const = 0;
};
