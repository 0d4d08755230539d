#include "symbols/last_values.h"

#include <cmath>

#include "quotes/price_series.h"
#include "quotes/series_reader.h"

namespace {

constexpr int kRowsRead = 2;  // the last record and the one before it

}  // namespace

std::optional<double> LastValues::ChangePercent() const {
    if (!close || !previousClose || *previousClose == 0.0f) {
        return std::nullopt;
    }
    const double before = *previousClose;
    const double change = (static_cast<double>(*close) - before) / std::fabs(before) * 100.0;
    if (!std::isfinite(change)) {
        return std::nullopt;
    }
    return change;
}

LastValues ReadLastValues(const std::string& directory, const std::string& symbol,
                          const std::string& knownDataFile) {
    return ReadLastValues(directory, SecurityRow{symbol, {}, std::nullopt}, knownDataFile);
}

LastValues ReadLastValues(const std::string& directory, const SecurityRow& security,
                          const std::string& knownDataFile) {
    LastValues values;
    // The stamp is taken before the read: a change during the read then shows as a change at the
    // next look.
    values.dataFile =
        !knownDataFile.empty() ? knownDataFile : SecurityDataFile(directory, security);
    if (!values.dataFile.empty()) {
        values.stamp = FileStamp::OfPath(values.dataFile);
    }
    PriceSeries series;
    if (AllocPriceSeries(series, kRowsRead) != kQuoteOk) {
        values.problem = "out of memory";
        return values;
    }
    const QuoteStatus status =
        ReadPriceSeries(series, directory, security, -1, kRowsRead, &values.problem);
    if (status == kQuoteOk) {
        values.read = true;
        values.problem.clear();
        values.records = series.total;
        if (!series.dataFile.empty() && series.dataFile != values.dataFile) {
            // Found elsewhere than expected (the directory changed): what was stamped is not
            // what was read, so the next look reads it again.
            values.dataFile = series.dataFile;
            values.stamp.reset();
        }
        const int rows = series.rowCount;
        const bool hasClose = SeriesHasField(series, kCloseField);
        if (rows > 0) {
            const int last = rows - 1;
            values.date = series.date[last];
            if (SeriesHasField(series, kTimeField)) {
                values.seconds = last < static_cast<int>(series.seconds.size())
                                     ? series.seconds[static_cast<std::size_t>(last)]
                                     : SecondsOfDay(series.time[last]);
            }
            if (hasClose) {
                values.close = series.close[last];
                if (rows > 1) {
                    values.previousClose = series.close[last - 1];
                }
            }
        }
    } else if (status == kQuoteRecordNotFound && series.total <= 0) {
        // A file of its header alone (a security just set up) is read: it holds no records.
        values.read = true;
        values.records = 0;
    } else if (values.problem.empty()) {
        values.problem = "cannot be read (status " + std::to_string(status) + ")";
    }
    FreePriceSeries(series);
    return values;
}

bool StillCurrent(const LastValues& values) {
    if (values.dataFile.empty() || !values.stamp) {
        return false;
    }
    const std::optional<FileStamp> now = FileStamp::OfPath(values.dataFile);
    return now && *now == *values.stamp;
}
