/*
 * Picks the bar a security is measured from and turns a close into its percent change from that
 * bar's close.
 */
#include "compare/percent_change.h"

#include <algorithm>
#include <cmath>
#include <limits>

int BaseBarOf(std::span<const CalendarKey> keys, CalendarKey base) {
    if (keys.empty()) {
        return -1;
    }
    const auto after = std::upper_bound(keys.begin(), keys.end(), base);
    // upper_bound finds the first key after `base`, and the bar before it is the last at or before
    // it. With keys 10, 20, 30, base 25 gives bar 1, and base 5 gives bar 0.
    return after == keys.begin() ? 0 : static_cast<int>(after - keys.begin()) - 1;
}

double PercentChange(double close, double base) {
    // Written as `!(base > 0.0)` so that a NaN base also fails.
    if (!std::isfinite(close) || !std::isfinite(base) || !(base > 0.0)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return 100.0 * (close / base - 1.0);
}
