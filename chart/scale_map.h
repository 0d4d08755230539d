#pragma once

#include <algorithm>
#include <cmath>

// trunc((v - minimum) / range * length) in single precision: the height of a value above the
// bottom of a pane. 0 when the range is 0 or v is not finite; far-away values are clamped to a
// million units before the conversion, so it never overflows.
inline int ScaledHeight(float value, float minimum, float range, int length) {
    constexpr float kMaxScaledHeight = 1.0e6f;
    if (range == 0.0f || !std::isfinite(value) || !std::isfinite(range)) {
        return 0;
    }
    const float fraction = (value - minimum) / range;
    float scaled = fraction * static_cast<float>(length);
    if (!std::isfinite(scaled)) {
        scaled = scaled > 0.0f ? kMaxScaledHeight : -kMaxScaledHeight;
    }
    scaled = std::fmax(-kMaxScaledHeight, std::fmin(kMaxScaledHeight, scaled));
    return static_cast<int>(scaled);
}

// From values to vertical positions of one pane in logical units, and back: the value `minimum`
// lies at `base` and `minimum + range` at `base + length`, each position truncated toward the
// base as the chart has always placed its prices (ScaledHeight). The inverse gives the value at
// any position, for the crosshair.
class ScaleMap {
public:
    ScaleMap() = default;
    ScaleMap(float minimum, float range, int length, int base)
        : m_minimum(minimum), m_range(range), m_length(length), m_base(base) {}

    // The same over the natural logarithm of the values, for a positive `minimum` below a
    // positive `maximum`: equal ratios take equal heights. Values at or below zero lie at the base.
    static ScaleMap Logarithmic(float minimum, float maximum, int length, int base);

    int Position(float value) const {
        if (m_logarithmic) {
            return LogPosition(value);
        }
        return m_base + ScaledHeight(value, m_minimum, m_range, m_length);
    }
    // The position of `value` without truncation (for lines drawn between prices, which need not
    // fall on whole units); NaN for a value the scale cannot place (not finite, or at or below
    // zero on a logarithmic scale).
    double ExactPosition(double value) const {
        if (!std::isfinite(value)) {
            return std::nan("");
        }
        if (m_logarithmic) {
            return value > 0.0 && m_logRange > 0.0
                       ? m_base + (std::log(value) - m_logMinimum) / m_logRange * m_length
                       : std::nan("");
        }
        return m_range == 0.0f
                   ? m_base
                   : m_base + (value - m_minimum) / static_cast<double>(m_range) * m_length;
    }
    // The value at `position` (any real position, not only whole units); the minimum for an
    // empty pane or range.
    double Value(double position) const {
        if (m_length <= 0) {
            return m_minimum;
        }
        if (m_logarithmic) {
            return std::exp(m_logMinimum + (position - m_base) / m_length * m_logRange);
        }
        return m_minimum + (position - m_base) / m_length * static_cast<double>(m_range);
    }
    // Where `value` lies between the bottom (0) and the top (1), in single precision; 0 for a zero
    // range.
    float Fraction(float value) const {
        if (m_logarithmic) {
            return value > 0.0f && m_logRange > 0.0
                       ? static_cast<float>((std::log(static_cast<double>(value)) - m_logMinimum) /
                                            m_logRange)
                       : 0.0f;
        }
        return m_range == 0.0f ? 0.0f : (value - m_minimum) / m_range;
    }

    float Minimum() const { return m_minimum; }
    float Range() const { return m_range; }
    int Length() const { return m_length; }
    int Base() const { return m_base; }
    bool IsLogarithmic() const { return m_logarithmic; }

private:
    int LogPosition(float value) const {
        constexpr double kMaxScaledHeight = 1.0e6;
        if (!(value > 0.0f) || !std::isfinite(value) || m_logRange <= 0.0) {
            return m_base;
        }
        const double scaled = (std::log(static_cast<double>(value)) - m_logMinimum) / m_logRange *
                              static_cast<double>(m_length);
        return m_base + static_cast<int>(std::clamp(scaled, -kMaxScaledHeight, kMaxScaledHeight));
    }

    float m_minimum = 0.0f;
    float m_range = 0.0f;
    int m_length = 0;
    int m_base = 0;
    bool m_logarithmic = false;
    double m_logMinimum = 0.0;
    double m_logRange = 0.0;
};

inline ScaleMap ScaleMap::Logarithmic(float minimum, float maximum, int length, int base) {
    ScaleMap map(minimum, maximum - minimum, length, base);
    map.m_logarithmic = true;
    if (minimum > 0.0f && maximum > 0.0f) {
        map.m_logMinimum = std::log(static_cast<double>(minimum));
        map.m_logRange = std::log(static_cast<double>(maximum)) - map.m_logMinimum;
    }
    return map;
}
