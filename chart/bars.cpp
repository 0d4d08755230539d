#include "chart/bars.h"

#include <cstring>

#include "platform/notifier.h"
#include "quotes/moving_average.h"
#include "quotes/series_reader.h"
#include "quotes/text_encoding.h"

CBars::CBars(Notifier* notifier) : m_notifier(notifier) {
    Reset();
}

CBars::~CBars() {
    FreeSeries();
}

void CBars::Reset() {
    FreeSeries();
    ClearTable();
    m_masterPath.clear();
    m_directory.clear();
    m_pathAccepted = 0;
    m_rowCount = 0;
    m_currentIndex = 0;
    m_options = ViewOptions{};
}

void CBars::ClearTable() {
    for (int i = 0; i < kMaxSymbols; ++i) {
        std::strcpy(m_symbols[i], " ");
        std::strcpy(m_names[i], " ");
    }
}

int CBars::AllocSeries(int rows) {
    if (AllocPriceSeries(m_series, rows) == kQuoteOk) {
        if (AllocColumn(m_ma1, rows) == kQuoteOk) {
            if (AllocColumn(m_ma2, rows) == kQuoteOk) {
                m_seriesLoaded = 1;
                return 0;
            }
            FreeColumn(m_ma1);
        }
        FreePriceSeries(m_series);
    }
    return 100;
}

int CBars::FreeSeries() {
    if (!m_seriesLoaded) {
        return 0;
    }
    const int status = FreePriceSeries(m_series);
    FreeColumn(m_ma1);
    FreeColumn(m_ma2);
    m_seriesLoaded = 0;
    return status;
}

const char* CBars::GetSymbol(int index) const {
    return index >= 0 && index < m_rowCount ? m_symbols[index] : nullptr;
}

const char* CBars::GetName(int index) const {
    return index >= 0 && index < m_rowCount ? m_names[index] : nullptr;
}

int CBars::LoadCurrentSymbol() {
    // An empty table has no current row to load.
    if (m_rowCount <= 0 || m_currentIndex < 0 || m_currentIndex >= m_rowCount) {
        FreeSeries();
        return 1;
    }
    if (!m_seriesLoaded && AllocSeries(kSeriesCapacity) != 0) {
        return 1;
    }
    const char* symbol = m_symbols[m_currentIndex];
    m_lastProblem.clear();
    m_lastReadStatus =
        ReadPriceSeries(m_series, m_directory, symbol, -1, kSeriesCapacity, &m_lastProblem);
    if (m_lastReadStatus != kQuoteOk) {
        Notify("Read failed for symbol " + Windows1252ToUtf8(symbol), m_lastProblem);
        FreeSeries();
        return 1;
    }
    ComputeAverages();
    return 0;
}

int CBars::SearchSetSymbolIndex(const char* symbol) {
    for (int i = 0; symbol != nullptr && i < m_rowCount; ++i) {
        if (std::strcmp(m_symbols[i], symbol) == 0) {
            m_currentIndex = i;
            LoadCurrentSymbol();
            return 0;
        }
    }
    m_lastProblem =
        "no security " + Windows1252ToUtf8(symbol != nullptr ? symbol : "") + " in " + m_masterPath;
    Notify("Failure in SearchSetSymbolIndex", m_lastProblem);
    return 1;
}

int CBars::MoveSymbolIndex(int delta) {
    int clamped = 0;
    long index = static_cast<long>(m_currentIndex) + delta;
    if (index < 0) {
        index = 0;
        clamped = 1;
    }
    if (index > m_rowCount - 1) {
        index = m_rowCount - 1;
        clamped = 1;
    }
    m_currentIndex = index < 0 ? 0 : static_cast<int>(index);
    LoadCurrentSymbol();
    return clamped;
}

void CBars::SetViewOptions(const ViewOptions& options) {
    m_options = options;
    if (m_seriesLoaded) {
        ComputeAverages();
    }
}

void CBars::SetMA1Length(int length) {
    m_options.ma1Length = length;
    if (m_seriesLoaded) {
        MovingAverage(m_series.close, m_ma1, length, 0);
    }
}

void CBars::SetMA2Length(int length) {
    m_options.ma2Length = length;
    if (m_seriesLoaded) {
        MovingAverage(m_series.close, m_ma2, length, 0);
    }
}

void CBars::ComputeAverages() {
    MovingAverage(m_series.close, m_ma1, m_options.ma1Length, 0);
    MovingAverage(m_series.close, m_ma2, m_options.ma2Length, 0);
}

void CBars::Notify(const std::string& text, const std::string& detail) const {
    if (m_notifier != nullptr) {
        m_notifier->ShowDetailedMessage(text, MessageIcon::kError, detail);
    }
}
