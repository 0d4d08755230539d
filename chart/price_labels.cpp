/*
 * Chooses round values for the price axis's labels and formats prices and percentages.
 * RoundPriceLabels uses decades on a log scale spanning more than tenfold, else the finest round
 * step; RoundPercentLabels picks round percentages of a base and returns their prices. Both test
 * each candidate set by the screen distance between neighbours, then drop candidates too near
 * positions already taken.
 */
#include "chart/price_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kSteps[] = {1.0, 2.0, 2.5, 5.0};
constexpr std::size_t kMaxLabels = 400;  // a choice finer than this crowds any chart

using Values = std::vector<double>;

// Whether every two neighbouring labels lie `minGap` or more apart on `map`.
bool SpreadEnough(const ScaleMap& map, const Values& values, int minGap) {
    for (std::size_t i = 1; i < values.size(); ++i) {
        const int a = map.Position(static_cast<float>(values[i - 1]));
        const int b = map.Position(static_cast<float>(values[i]));
        if (std::abs(b - a) < minGap) {
            return false;
        }
    }
    return true;
}

// The multiples of `step` from `low` to `high`; empty when there would be too many.
Values Multiples(double low, double high, double step) {
    Values values;
    // The small tolerances keep an end that lies on a multiple, give or take rounding, inside the
    // range.
    const double first = std::ceil(low / step - 1e-9);
    const double last = std::floor(high / step + 1e-9);
    // Written as a negation so that a NaN count also yields no labels.
    if (!(last - first + 1 <= static_cast<double>(kMaxLabels))) {
        return values;
    }
    const int count = static_cast<int>(last - first) + 1;
    for (int i = 0; i < count; ++i) {
        const double value = (first + i) * step;
        // A value within rounding of zero is stored as exactly 0, so it never prints as "-0".
        values.push_back(std::fabs(value) < step * 1e-9 ? 0.0 : value);
    }
    return values;
}

// The multiples of the finest round step (1, 2, 2.5 or 5 times a power of ten) that keep their
// labels `minGap` apart.
Values EvenSteps(const ScaleMap& map, double low, double high, int minGap,
                 double (*toPrice)(double, double), double base) {
    const double span = high - low;
    if (!(span > 0.0)) {
        return {};
    }
    // Powers from six below the span's order of magnitude upward, finest first. For example a span
    // of 37 gives top 2, so steps from 1e-4 to 500 are tried.
    const int top = static_cast<int>(std::floor(std::log10(span))) + 1;
    for (int power = top - 6; power <= top; ++power) {
        for (double step : kSteps) {
            const double size = step * std::pow(10.0, power);
            Values values = Multiples(low, high, size);
            if (values.empty() || values.size() == kMaxLabels) {
                continue;
            }
            Values prices;
            for (double value : values) {
                // Spacing is checked at the values' prices, since percent labels are placed where
                // their price lies.
                prices.push_back(toPrice(value, base));
            }
            if (SpreadEnough(map, prices, minGap)) {
                return values;
            }
        }
    }
    return {};
}

double Same(double value, double) {
    return value;
}

// For example base 80 and 25 % give 100.
double PriceAtPercent(double percent, double base) {
    return base * (1.0 + percent / 100.0);
}

// 1, 2, 3, 5 times the powers of ten, and coarser, on a logarithmic scale spanning more than a
// decade.
Values Decades(const ScaleMap& map, double low, double high, int minGap) {
    // Each set of mantissas is coarser than the one before. The first set whose labels are spread
    // widely enough is used.
    static const std::vector<std::vector<double>> kMantissas = {
        {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 5}, {1, 2, 5}, {1, 3}, {1}};
    const int firstDecade = static_cast<int>(std::floor(std::log10(low)));
    const int lastDecade = static_cast<int>(std::floor(std::log10(high)));
    auto within = [&](double value) {
        return value >= low * (1 - 1e-9) && value <= high * (1 + 1e-9);
    };
    for (const std::vector<double>& mantissas : kMantissas) {
        Values values;
        for (int decade = firstDecade; decade <= lastDecade; ++decade) {
            for (double mantissa : mantissas) {
                const double value = mantissa * std::pow(10.0, decade);
                if (within(value)) {
                    values.push_back(value);
                }
            }
        }
        if (!values.empty() && SpreadEnough(map, values, minGap)) {
            return values;
        }
    }
    // Falls back to only every 2nd, 3rd and so on decade's power of ten.
    for (int every : {2, 3, 5, 10, 20, 50}) {
        Values values;
        for (int decade = firstDecade; decade <= lastDecade + 1; ++decade) {
            const double value = std::pow(10.0, decade);
            if (decade % every == 0 && within(value)) {
                values.push_back(value);
            }
        }
        if (!values.empty() && SpreadEnough(map, values, minGap)) {
            return values;
        }
    }
    return {};
}

// Leaves out the labels that would come within `minGap` of a label always drawn.
Values AwayFrom(const ScaleMap& map, Values values, int minGap, std::span<const int> taken,
                double (*toPrice)(double, double), double base) {
    // Removes every candidate whose position lies closer than `minGap` to any taken position.
    std::erase_if(values, [&](double value) {
        const int at = map.Position(static_cast<float>(toPrice(value, base)));
        return std::any_of(taken.begin(), taken.end(),
                           [&](int position) { return std::abs(position - at) < minGap; });
    });
    return values;
}

}  // namespace

std::vector<double> RoundPriceLabels(const ScaleMap& map, double low, double high, int minGap,
                                     std::span<const int> taken) {
    if (!std::isfinite(low) || !std::isfinite(high) || !(high > low) || minGap < 1) {
        return {};
    }
    Values values;
    if (map.IsLogarithmic()) {
        if (!(low > 0.0)) {
            return {};
        }
        // A log scale spanning no more than tenfold is labelled with even steps, like a linear
        // one.
        values = high / low > 10.0 ? Decades(map, low, high, minGap)
                                   : EvenSteps(map, low, high, minGap, Same, 0.0);
    } else {
        values = EvenSteps(map, low, high, minGap, Same, 0.0);
    }
    return AwayFrom(map, std::move(values), minGap, taken, Same, 0.0);
}

std::vector<double> RoundPercentLabels(const ScaleMap& map, double low, double high, double base,
                                       int minGap, std::span<const int> taken) {
    if (!(base > 0.0) || !std::isfinite(base) || !std::isfinite(low) || !std::isfinite(high) ||
        !(high > low) || minGap < 1) {
        return {};
    }
    // Percents relative to the base. For example base 100 and low 90 give −10.
    const double lowPercent = (low / base - 1.0) * 100.0;
    const double highPercent = (high / base - 1.0) * 100.0;
    const Values percents =
        AwayFrom(map, EvenSteps(map, lowPercent, highPercent, minGap, PriceAtPercent, base), minGap,
                 taken, PriceAtPercent, base);
    Values prices;
    for (double percent : percents) {
        prices.push_back(PriceAtPercent(percent, base));
    }
    return prices;
}

std::string RoundLabelText(double value) {
    char buffer[64];
    // Uses the fewest decimals whose text reads back within 1e-7 of the value. For example 2.5
    // fails at "2" and stops at "2.5". Past 9 decimals the 9-decimal text is kept.
    for (int decimals = 0; decimals <= 9; ++decimals) {
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
        const double written = std::strtod(buffer, nullptr);
        if (std::fabs(written - value) <= std::fabs(value) * 1e-7) {
            break;
        }
    }
    if (std::string(buffer) == "-0") {
        return "0";
    }
    return buffer;
}

std::string PriceText(double price) {
    const double magnitude = std::fabs(price);
    int decimals = 2;
    if (std::isfinite(magnitude) && magnitude > 0.0 && magnitude < 1.0) {
        // Enough decimals to show about three significant digits below 1, within 2 to 9. For
        // example 0.0123 has floor(log10) −2, so it gets 4 decimals: "0.0123".
        decimals = std::clamp(2 - static_cast<int>(std::floor(std::log10(magnitude))), 2, 9);
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, price);
    return buffer;
}

std::string PercentText(double price, double base) {
    if (!(base > 0.0) || !std::isfinite(price)) {
        return {};
    }
    // Rounded to two decimals of a percent. For example 101.234 on base 100 gives 1.23, written
    // "+1.23%".
    const double percent = std::round((price / base - 1.0) * 10000.0) / 100.0;
    if (percent == 0.0) {
        return "0%";
    }
    return (percent > 0.0 ? "+" : "") + RoundLabelText(percent) + "%";
}
