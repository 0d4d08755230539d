#pragma once

#include <string>
#include <vector>

#include "chart/chart_drawing.h"
#include "quotes/file_cache.h"
#include "quotes/period_bars.h"
#include "quotes/series_reader.h"

class CBars;

// The whole history of the security on show as bars of one period, with both moving averages
// computed over all of them: what a chart is drawn from once the user looks back in time, zooms
// or picks a period. The engine keeps its own last 800 days for the chart as opened.
class ChartHistory {
public:
    // At most this many bars go into one picture: more than any screen shows at one unit each,
    // and few enough for a series' 16-bit row count.
    static constexpr int kWindowBars = 30000;

    ChartHistory();

    // Makes this the history of the engine's current security at `period`, with averages of the
    // engine's lengths: the file is read again when the security or the file has changed, the
    // bars and averages are made again when the period or a length has. False when there is no
    // security loaded or its file cannot be read (`problem` then says why); the history is then
    // empty.
    bool Update(const CBars& bars, BarPeriod period, std::string* problem = nullptr);
    void Clear();

    BarPeriod Period() const { return m_period; }
    int BarCount() const { return static_cast<int>(m_bars.size()); }
    const std::vector<PriceBar>& Bars() const { return m_bars; }
    const std::vector<float>& MA1() const { return m_ma1; }
    const std::vector<float>& MA2() const { return m_ma2; }
    // Whether the bars carry times (intraday records as stored).
    bool Intraday() const;
    // The newest bar dated on or before `date`; -1 when every bar is later.
    int LastBarOnOrBefore(DayNumber date) const;

    // Puts the bars ending at bar `end` (the newest past the history; none below 0) into `picture`,
    // the engine's picture of the same security: at most kWindowBars of them with their averages,
    // the period's name for the title and its ticks.
    void ShowIn(ChartPicture& picture, int end);

private:
    void MakeBars();
    void MakeAverages(int ma1Length, int ma2Length);

    SecurityHistory m_file;
    FileStamp m_stamp;
    bool m_loaded = false;
    BarPeriod m_period = BarPeriod::kAsStored;
    std::vector<PriceBar> m_bars;
    std::vector<float> m_ma1, m_ma2;
    int m_ma1Length = -1, m_ma2Length = -1;
    PriceSeries m_window;  // the picture's bars, read in place from m_bars
    SeriesColumn<float> m_ma1Window, m_ma2Window;
};

// What a chart shows: the engine's own series (nothing set), or the bars of a history that end at
// `end`, at a bar spacing of the session.
struct ChartWindow {
    ChartHistory* history = nullptr;
    int end = -1;
    int spacing = 0;  // 0: the viewing options' spacing

    void ApplyTo(ChartPicture& picture) const;
};
