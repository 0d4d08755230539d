#include "quotes/moving_average.h"

#include <algorithm>

QuoteStatus MovingAverage(const SeriesColumn<float>& source, const SeriesColumn<float>& target,
                          int length, int start) {
    if (start < 0) {
        start = 0;
    }
    if (length < 1) {
        for (int i = start; i < target.count; ++i) {
            target[i] = 0.0f;
        }
        return kQuoteOk;
    }
    const long windowEnd = static_cast<long>(start) + length;
    float sum = 0.0f;
    int i = start;
    for (; i < windowEnd && i < target.count; ++i) {
        sum = sum + (i < source.count ? source[i] : 0.0f);
        target[i] = 0.0f;
    }
    if (i != windowEnd) {
        return kQuoteOk;
    }
    target[i - 1] = sum / static_cast<float>(length);
    for (; i < source.count && i < target.count; ++i) {
        const double next = static_cast<double>(sum) + static_cast<double>(source[i]) -
                            static_cast<double>(source[i - length]);
        sum = static_cast<float>(next);
        target[i] = static_cast<float>(next / length);
    }
    return kQuoteOk;
}

void MovingAverage(std::span<const float> source, std::span<float> target, int length) {
    const std::size_t count = std::min(source.size(), target.size());
    const std::size_t window = length < 1 ? 0 : static_cast<std::size_t>(length);
    if (window == 0 || window > count) {
        std::fill(target.begin(), target.begin() + static_cast<std::ptrdiff_t>(count), 0.0f);
        return;
    }
    float sum = 0.0f;
    for (std::size_t i = 0; i < window; ++i) {
        sum = sum + source[i];
        target[i] = 0.0f;
    }
    target[window - 1] = sum / static_cast<float>(length);
    for (std::size_t i = window; i < count; ++i) {
        const double next = static_cast<double>(sum) + static_cast<double>(source[i]) -
                            static_cast<double>(source[i - window]);
        sum = static_cast<float>(next);
        target[i] = static_cast<float>(next / length);
    }
}
