#include "quotes/moving_average.h"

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
