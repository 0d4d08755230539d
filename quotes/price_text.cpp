/*
 * Formats a price with a number of decimals set by its magnitude.
 */
#include "quotes/price_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string PriceReadout(float value) {
    const double magnitude = std::fabs(static_cast<double>(value));
    int decimals = 2;
    if (std::isfinite(magnitude) && magnitude > 0.0) {
        // 5.25 gives 3 decimals, 0.0035 gives 6, and 1234 is clamped to 2.
        decimals = std::clamp(3 - static_cast<int>(std::floor(std::log10(magnitude))), 2, 10);
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
    return buffer;
}
