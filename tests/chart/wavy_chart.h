#pragma once

// What the tests of studies on the chart draw: bars that rise and fall, and a study as the
// command line's text gives it.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "chart/chart_studies.h"
#include "tools/quote_writer.h"

// Weekdays from 2 January 2001 with closes that rise and fall, so that every study moves.
inline std::vector<QuoteBar> WavyBars(int count) {
    using namespace std::chrono;
    std::vector<QuoteBar> bars;
    sys_days day = year{2001} / January / 2;
    for (int i = 0; static_cast<int>(bars.size()) < count; ++i, day += days{1}) {
        if (weekday(day) == Saturday || weekday(day) == Sunday)
            continue;
        const year_month_day date(day);
        const float close = static_cast<float>(50.0 + 12.0 * std::sin(i / 9.0) + i * 0.02);
        QuoteBar bar;
        bar.year = static_cast<int>(date.year());
        bar.month = static_cast<int>(unsigned(date.month()));
        bar.day = static_cast<int>(unsigned(date.day()));
        bar.open = close;
        bar.high = close + 1.0f + static_cast<float>(i % 3);
        bar.low = close - 1.0f;
        bar.close = close;
        bar.volume = 1000.0f * static_cast<float>(1 + i % 7);
        bars.push_back(bar);
    }
    return bars;
}

// `text` with the study's default colours, or every line in palette colour `color`.
inline ChartStudy Study(const char* text, int color = -1) {
    ChartStudy study;
    std::string error;
    EXPECT_TRUE(ParseStudyText(text, study.choice, error)) << error;
    const StudyChoice choice = study.choice;
    study = DefaultChartStudy(choice.kind);
    study.choice = choice;
    if (color >= 0)
        study.colors = {color, color, color};
    return study;
}
