// The studies of the true range: ATR.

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
