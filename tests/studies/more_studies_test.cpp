// Williams %R, CCI, +DI/-DI with ADX, MFI and ROC against the values TA-Lib's own code gives on
// its regression series.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "studies/study_choice.h"
#include "studies/study_lines.h"
#include "tests/studies/study_fixture.h"

namespace {

// In double precision, as TA-Lib's tests compute: its published values are rounded to six
// decimals.
TEST(MoreStudies, AgreeWithTaLibOnItsRegressionSeries) {
    const StudyInput input = ReferenceInput();
    if (input.Count() == 0) {
        GTEST_SKIP() << "no reference series at " << GRAFTON_STUDIES_REFERENCE_CSV;
    }
    ASSERT_EQ(input.Count(), 252);
    struct Row {
        const char* study;
        int line;
        int bar;
        double value;
    };
    const Row rows[] = {
        {"willr:14", 0, 13, -90.194265},  {"willr:14", 0, 14, -66.990291},
        {"willr:14", 0, 100, -45.901639}, {"willr:14", 0, 251, -59.151515},
        {"cci:14", 0, 13, -123.064320},   {"cci:14", 0, 14, -134.414076},
        {"cci:14", 0, 100, -4.044626},    {"cci:14", 0, 251, -98.359504},
        {"cci:20", 0, 19, -72.111007},    {"cci:20", 0, 20, -120.352910},
        {"cci:20", 0, 100, 37.920851},    {"cci:20", 0, 251, -71.731209},
        {"adx:14", 0, 14, 20.378164},     {"adx:14", 0, 15, 23.574764},
        {"adx:14", 0, 100, 31.967567},    {"adx:14", 0, 251, 20.999551},
        {"adx:14", 1, 14, 30.168496},     {"adx:14", 1, 15, 28.647128},
        {"adx:14", 1, 100, 17.683996},    {"adx:14", 1, 251, 21.198823},
        {"adx:14", 2, 27, 22.999310},     {"adx:14", 2, 28, 22.080263},
        {"adx:14", 2, 100, 34.290021},    {"adx:14", 2, 251, 15.526058},
        {"mfi:14", 0, 14, 42.892339},     {"mfi:14", 0, 15, 45.607157},
        {"mfi:14", 0, 100, 46.859474},    {"mfi:14", 0, 251, 53.199679},
        {"roc:10", 0, 10, 5.054645},      {"roc:10", 0, 11, 2.568159},
        {"roc:10", 0, 100, -5.691057},    {"roc:10", 0, 251, -1.208902},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.study) + " line " + std::to_string(row.line) + " bar " +
                     std::to_string(row.bar));
        const std::vector<StudyLine> lines = ComputeStudy(Parsed(row.study), input);
        const std::optional<double> value = lines[static_cast<std::size_t>(row.line)].At(row.bar);
        ASSERT_TRUE(value.has_value());
        EXPECT_NEAR(*value, row.value, 1e-6);
    }
}

struct Bar {
    float high;
    float low;
    float close;
};

std::vector<PriceBar> Bars(const std::vector<Bar>& prices) {
    std::vector<PriceBar> bars;
    for (const Bar& price : prices) {
        PriceBar bar{};
        bar.open = price.close;
        bar.high = price.high;
        bar.low = price.low;
        bar.close = price.close;
        bar.volume = 100.0f;
        bars.push_back(bar);
    }
    return bars;
}

double Last(const StudyLine& line) {
    return line.values.back();
}

// MFI is 0 while the money of its window, both ways, is below 1 (TA-Lib's rule), whatever its
// share: a tenth of a share a bar at a cent.
TEST(MoreStudies, MfiOfLittleMoneyIsZero) {
    std::vector<PriceBar> bars = Bars({{0.01f, 0.01f, 0.01f},
                                       {0.02f, 0.02f, 0.02f},
                                       {0.01f, 0.01f, 0.01f},
                                       {0.02f, 0.02f, 0.02f}});
    for (PriceBar& bar : bars) {
        bar.volume = 0.1f;
    }
    EXPECT_EQ(Last(ComputeStudy(Parsed("mfi:2"), bars, kAllFields)[0]), 0.0);
    for (PriceBar& bar : bars) {
        bar.volume = 1000.0f;
    }
    // Two cents a share up, one down.
    EXPECT_NEAR(Last(ComputeStudy(Parsed("mfi:2"), bars, kAllFields)[0]), 200.0 / 3.0, 1e-4);
}

}  // namespace
