#include "quotes/moving_average.h"

#include <algorithm>

namespace {

// The one running-sum average behind both entry points: target rows start .. start + length - 2
// become 0, row start + length - 1 the mean of the first full window, and each later row the
// previous sum plus the new value less the one that left, in double precision, the sum itself
// kept as a float. A source shorter than the window reads 0 past its end.
template <typename Source, typename Target>
void RunningAverage(const Source& source, long sourceCount, const Target& target, long targetCount,
                    int length, long start) {
    if (length < 1) {
        for (long i = start; i < targetCount; ++i) {
            target(i) = 0.0f;
        }
        return;
    }
    const long windowEnd = start + length;
    float sum = 0.0f;
    long i = start;
    for (; i < windowEnd && i < targetCount; ++i) {
        sum = sum + (i < sourceCount ? source(i) : 0.0f);
        target(i) = 0.0f;
    }
    if (i != windowEnd) {
        return;
    }
    target(i - 1) = sum / static_cast<float>(length);
    for (; i < sourceCount && i < targetCount; ++i) {
        const double next = static_cast<double>(sum) + static_cast<double>(source(i)) -
                            static_cast<double>(source(i - length));
        sum = static_cast<float>(next);
        target(i) = static_cast<float>(next / length);
    }
}

}  // namespace

QuoteStatus MovingAverage(const SeriesColumn<float>& source, const SeriesColumn<float>& target,
                          int length, int start) {
    RunningAverage([&source](long i) -> float { return source[static_cast<int>(i)]; }, source.count,
                   [&target](long i) -> float& { return target[static_cast<int>(i)]; },
                   target.count, length, start < 0 ? 0 : start);
    return kQuoteOk;
}

void MovingAverage(std::span<const float> source, std::span<float> target, int length) {
    const auto count = static_cast<long>(std::min(source.size(), target.size()));
    RunningAverage([&source](long i) { return source[static_cast<std::size_t>(i)]; }, count,
                   [&target](long i) -> float& { return target[static_cast<std::size_t>(i)]; },
                   count, length, 0);
}
