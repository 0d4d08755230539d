// The studies of the true range: ATR, and the directional movement (+DI, -DI and ADX).

#include "studies/study_kernels.h"

using namespace study_kernel;

// Wilder's average true range from bar n on; the true range starts at bar 1.
void AtrKernel(const StudyRun& run, std::span<const double> parameters,
               std::span<double* const> lines) {
    const int period = Period(parameters, 0);
    double* out = lines[0];
    if (run.count <= period) {
        return;
    }
    double total = 0.0;
    for (int i = 1; i <= period; ++i) {
        total += TrueRange(run, i);
    }
    double average = total / period;
    out[period] = average;
    for (int i = period + 1; i < run.count; ++i) {
        average *= period - 1;
        average += TrueRange(run, i);
        average /= period;
        out[i] = average;
    }
}

namespace {

// Wilder's running sums of the directional movement and the true range: seeded with the sums of
// bars 1 to n - 1, then s - s/n + the bar's own from bar n on.
class DirectionalSums {
public:
    DirectionalSums(const StudyRun& run, int period) : m_run(run), m_period(period) {
        for (int i = 1; i < period; ++i) {
            const Movement movement = MovementOf(i);
            m_plus += movement.plus;
            m_minus += movement.minus;
            m_range += TrueRange(run, i);
        }
    }

    // Takes bar i (from bar n on, in turn) and gives its +DI and -DI: 0 where the summed true
    // range is within TA-Lib's zero.
    void Take(int i, double& plusDi, double& minusDi) {
        const Movement movement = MovementOf(i);
        m_plus = m_plus - m_plus / m_period + movement.plus;
        m_minus = m_minus - m_minus / m_period + movement.minus;
        m_range = m_range - m_range / m_period + TrueRange(m_run, i);
        const bool flat = IsZero(m_range);
        plusDi = flat ? 0.0 : 100.0 * (m_plus / m_range);
        minusDi = flat ? 0.0 : 100.0 * (m_minus / m_range);
    }

private:
    struct Movement {
        double plus;
        double minus;
    };
    // Bar i's +DM and -DM: the larger of its move up (its high over the high before) and its move
    // down (its low under the low before) when it is above zero, the other none.
    Movement MovementOf(int i) const {
        const double up = m_run.high[i] - m_run.high[i - 1];
        const double down = m_run.low[i - 1] - m_run.low[i];
        return {up > 0.0 && up > down ? up : 0.0, down > 0.0 && down > up ? down : 0.0};
    }

    const StudyRun& m_run;
    int m_period;
    double m_plus = 0.0;
    double m_minus = 0.0;
    double m_range = 0.0;
};

}  // namespace

// +DI and -DI from bar n on; ADX from bar 2n - 1 on: the mean of the first n DX values, then
// Wilder's average of DX. DX is 0 where +DI and -DI together are within TA-Lib's zero.
void AdxKernel(const StudyRun& run, std::span<const double> parameters,
               std::span<double* const> lines) {
    const int period = Period(parameters, 0);
    double* plus = lines[0];
    double* minus = lines[1];
    double* adx = lines[2];
    if (run.count <= period) {
        return;
    }
    DirectionalSums sums(run, period);
    const int firstAdx = 2 * period - 1;
    double average = 0.0;
    for (int i = period; i < run.count; ++i) {
        sums.Take(i, plus[i], minus[i]);
        const double both = plus[i] + minus[i];
        const double dx = IsZero(both) ? 0.0 : 100.0 * (std::fabs(minus[i] - plus[i]) / both);
        if (i < firstAdx) {
            average += dx;
            adx[i] = kNoValue;
        } else if (i == firstAdx) {
            average = (average + dx) / period;
            adx[i] = average;
        } else {
            average = (average * (period - 1) + dx) / period;
            adx[i] = average;
        }
    }
}
