#include "chart/chart_history.h"

#include <sys/stat.h>

#include <algorithm>

#include "chart/bars.h"
#include "quotes/moving_average.h"

namespace {

bool StampOf(const std::string& path, FileStamp& stamp) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    stamp = FileStamp::Of(info);
    return true;
}

}  // namespace

ChartHistory::ChartHistory() = default;

void ChartHistory::Clear() {
    m_file = SecurityHistory();
    m_loaded = false;
    m_bars.clear();
    m_ma1.clear();
    m_ma2.clear();
    m_ma1Length = m_ma2Length = -1;
}

bool ChartHistory::Update(const CBars& bars, BarPeriod period, std::string* problem) {
    if (!bars.IsSeriesLoaded()) {
        Clear();
        return false;
    }
    const PriceSeries& series = bars.Series();
    FileStamp stamp;
    const bool sameFile = m_loaded && m_file.directory == series.directory &&
                          m_file.key == series.key && m_file.dataFile == series.dataFile &&
                          StampOf(m_file.dataFile, stamp) && stamp == m_stamp;
    if (!sameFile) {
        Clear();
        if (ReadSecurityHistory(m_file, series.directory, series.key, problem) != kQuoteOk) {
            Clear();
            return false;
        }
        if (!StampOf(m_file.dataFile, m_stamp)) {
            m_stamp = FileStamp();
        }
        m_loaded = true;
        m_window.description = m_file.description;
        m_period = period;
        MakeBars();
    } else if (period != m_period) {
        m_period = period;
        MakeBars();
    }
    MakeAverages(bars.GetMA1Length(), bars.GetMA2Length());
    return true;
}

bool ChartHistory::Intraday() const {
    return m_period == BarPeriod::kAsStored && SeriesPeriod(m_window) == kPeriodIntraday;
}

void ChartHistory::MakeBars() {
    const bool intraday = SeriesPeriod(m_window) == kPeriodIntraday;
    m_bars =
        MakePeriodBars(m_file.records, m_period, intraday, SeriesHasField(m_window, kVolumeField));
    m_ma1Length = m_ma2Length = -1;  // the averages follow the bars
}

void ChartHistory::MakeAverages(int ma1Length, int ma2Length) {
    if (ma1Length == m_ma1Length && ma2Length == m_ma2Length && m_ma1.size() == m_bars.size()) {
        return;
    }
    std::vector<float> closes(m_bars.size());
    std::transform(m_bars.begin(), m_bars.end(), closes.begin(),
                   [](const PriceBar& bar) { return bar.close; });
    m_ma1.resize(m_bars.size());
    m_ma2.resize(m_bars.size());
    MovingAverage(closes, m_ma1, ma1Length);
    MovingAverage(closes, m_ma2, ma2Length);
    m_ma1Length = ma1Length;
    m_ma2Length = ma2Length;
}

int ChartHistory::LastBarOnOrBefore(DayNumber date) const {
    const auto after =
        std::upper_bound(m_bars.begin(), m_bars.end(), date,
                         [](DayNumber d, const PriceBar& bar) { return d < bar.date; });
    return static_cast<int>(after - m_bars.begin()) - 1;
}

void ChartHistory::ShowIn(ChartPicture& picture, int end) {
    const int count = BarCount();
    end = std::min(end, count - 1);  // below 0: no bar (every bar lies after the end asked for)
    const int start = std::max(0, end + 1 - kWindowBars);
    const int shown = end < 0 ? 0 : end - start + 1;
    PointSeriesAtRows(m_window, m_bars.data() + start, shown);
    const auto rows = static_cast<std::int16_t>(shown);
    m_ma1Window = {m_ma1.data() + start, rows, 1, 0};
    m_ma2Window = {m_ma2.data() + start, rows, 1, 0};
    picture.series = &m_window;
    picture.ma1 = &m_ma1Window;
    picture.ma2 = &m_ma2Window;
    picture.firstRow = start;
    picture.hasHighLow =
        SeriesHasField(m_window, kHighField) || SeriesHasField(m_window, kLowField);
    picture.hasVolume = SeriesHasField(m_window, kVolumeField);
    picture.intraday = Intraday();
    picture.yearTicks = m_period == BarPeriod::kMonthly;
    picture.periodName = PeriodName(m_period);
}

void ChartWindow::ApplyTo(ChartPicture& picture) const {
    if (history != nullptr && picture.series != nullptr) {
        history->ShowIn(picture, end);
    }
    if (spacing > 0) {
        picture.options.barSpace = spacing;
    }
}
