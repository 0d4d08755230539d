/*
 * Builds the keys and closes of one compared security, either from bars already in memory or by
 * reading a security's file and making its bars at the chart's period.
 */
#include "compare/compared_security.h"

#include "quotes/series_reader.h"

ComparedSecurity MakeComparedSecurity(std::string symbol, std::span<const PriceBar> bars,
                                      std::span<const std::int32_t> seconds, BarPeriod period,
                                      bool intraday) {
    ComparedSecurity security;
    security.symbol = std::move(symbol);
    security.keys = CalendarKeysOf(bars, seconds, period, intraday);
    security.closes.reserve(bars.size());
    for (const PriceBar& bar : bars) {
        security.closes.push_back(bar.close);
    }
    return security;
}

bool ReadComparedSecurity(const std::string& directory, const SecurityRow& row,
                          const std::string& symbol, BarPeriod period, bool chartIntraday,
                          ComparedSecurity& security, std::string& problem) {
    SecurityHistory history;
    if (ReadSecurityHistory(history, directory, row, &problem) != kQuoteOk) {
        // A reason given by the reader is kept; the generic one is used only when the reader left
        // `problem` empty.
        if (problem.empty()) {
            problem = "cannot read the data of " + symbol;
        }
        return false;
    }
    // A series that carries only the description, so that SeriesPeriod and SeriesHasField can be
    // asked about the file.
    PriceSeries described;
    described.description = history.description;
    const bool intradayRecords = SeriesPeriod(described) == kPeriodIntraday;
    // Minutes of a day compared with days: the day's bar.
    const BarPeriod made = intradayRecords && !chartIntraday && period == BarPeriod::kAsStored
                               ? BarPeriod::kDaily
                               : period;
    // When the records already are the bars at `made`, they are used with their own seconds; the
    // key is per moment only for intraday records kept as stored.
    if (PeriodBarsAreRecords(made, intradayRecords)) {
        security = MakeComparedSecurity(symbol, history.records, history.seconds, made,
                                        intradayRecords && made == BarPeriod::kAsStored);
        return true;
    }
    const std::vector<PriceBar> bars = MakePeriodBars(history.records, made, intradayRecords,
                                                      SeriesHasField(described, kVolumeField));
    // Made bars have no seconds of their own, so their packed times give the keys and they are
    // never keyed per moment.
    security = MakeComparedSecurity(symbol, bars, {}, made, false);
    return true;
}
