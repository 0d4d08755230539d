/*
 * Allocates, resizes and frees the storage behind a PriceSeries and points its eight strided
 * columns into it. Up to kMaxOneBlockRows rows go in one zero-filled block of PriceBar rows.
 * Larger series, or a block that cannot be had, get seven arrays of four-byte elements. The
 * storage slots hold whichever pointers were taken, and ReleaseStorage frees all of them. Two
 * readers take a field's presence and the period from the description block that a read leaves.
 */
#include "quotes/price_series.h"

#include <cstdlib>
#include <cstring>

namespace {

// A row is 28 bytes: 14 two-byte elements for the date and time columns, and 7 floats for the
// price columns.
constexpr std::int16_t kBlockDateStride = sizeof(PriceBar) / sizeof(DayNumber);  // 14
constexpr std::int16_t kBlockFloatStride = sizeof(PriceBar) / sizeof(float);     // 7

void PointColumnsIntoBlock(PriceSeries& series, PriceBar* block) {
    auto* halves = reinterpret_cast<std::uint16_t*>(block);
    auto* floats = reinterpret_cast<float*>(block);
    series.date = {halves, series.rowCount, kBlockDateStride, 0};
    series.time = {halves, series.rowCount, kBlockDateStride, 1};
    SeriesColumn<float>* columns[] = {&series.open,  &series.high,   &series.low,
                                      &series.close, &series.volume, &series.openInterest};
    // Float slot 0 of a row overlaps the date and time, so the price columns start at offset 1.
    std::int16_t offset = 1;
    for (SeriesColumn<float>* column : columns) {
        *column = {floats, series.rowCount, kBlockFloatStride, offset++};
    }
}

bool PointColumnsIntoArrays(PriceSeries& series, int rows) {
    // A failed calloc leaves the earlier arrays allocated, and the caller releases them.
    for (void*& array : series.storage) {
        array = std::calloc(static_cast<std::size_t>(rows), 4);
        if (array == nullptr) {
            return false;
        }
    }
    auto* pairs = static_cast<std::uint16_t*>(series.storage[0]);
    // Array 0 interleaves date and time, hence stride 2.
    series.date = {pairs, series.rowCount, 2, 0};
    series.time = {pairs, series.rowCount, 2, 1};
    SeriesColumn<float>* columns[] = {&series.open,  &series.high,   &series.low,
                                      &series.close, &series.volume, &series.openInterest};
    int array = 1;
    for (SeriesColumn<float>* column : columns) {
        *column = {static_cast<float*>(series.storage[array++]), series.rowCount, 1, 0};
    }
    return true;
}

void ReleaseStorage(PriceSeries& series) {
    for (void*& array : series.storage) {
        // free of null does nothing, so this serves both the block layout, where only slot 0 is
        // set, and partly filled arrays.
        std::free(array);
        array = nullptr;
    }
}

}  // namespace

QuoteStatus AllocPriceSeries(PriceSeries& series, int rows) {
    // Row counts are kept as int16.
    if (rows < 0 || rows > INT16_MAX) {
        return kQuoteInvalidParm;
    }
    series.directory.clear();
    series.key.clear();
    series.dataFile.clear();
    series.location.reset();
    series.rowCount = static_cast<std::int16_t>(rows);
    series.capacity = static_cast<std::int16_t>(rows);
    series.total = 0;
    series.formatTag = 0;
    series.description.clear();
    series.seconds.clear();
    // calloc(0) may give null; a series of no rows still gets storage of one.
    const int allocated = rows > 0 ? rows : 1;
    // If the block cannot be allocated, the code falls through to the arrays.
    if (rows <= kMaxOneBlockRows) {
        auto* block = static_cast<PriceBar*>(
            std::calloc(static_cast<std::size_t>(allocated), sizeof(PriceBar)));
        if (block != nullptr) {
            series.storage[0] = block;
            PointColumnsIntoBlock(series, block);
            return kQuoteOk;
        }
    }
    if (!PointColumnsIntoArrays(series, allocated)) {
        ReleaseStorage(series);
        series.capacity = 0;
        return kQuoteMalloc;
    }
    return kQuoteOk;
}

QuoteStatus FreePriceSeries(PriceSeries& series) {
    ReleaseStorage(series);
    series = PriceSeries{};
    return kQuoteOk;
}

QuoteStatus SetPriceSeriesCount(PriceSeries& series, int rows) {
    if (rows > series.capacity) {
        return kQuoteMalloc;
    }
    if (rows < 0) {
        return kQuoteInvalidParm;
    }
    const auto count = static_cast<std::int16_t>(rows);
    series.rowCount = count;
    // Every column's count follows the series, since readers go by the columns.
    series.date.count = series.time.count = count;
    series.open.count = series.high.count = series.low.count = count;
    series.close.count = series.volume.count = series.openInterest.count = count;
    return kQuoteOk;
}

bool SeriesHasField(const PriceSeries& series, FieldRole role) {
    const std::size_t offset = kDescriptionPositionsOffset + 2 * static_cast<std::size_t>(role);
    // A description too short to hold the role's two bytes counts the field as present.
    if (series.description.size() < offset + 2) {
        return true;
    }
    std::int16_t position;
    // memcpy reads the position without an aligned load, in host byte order.
    std::memcpy(&position, series.description.data() + offset, sizeof position);
    return position != 0;
}

char SeriesPeriod(const PriceSeries& series) {
    return series.description.size() > static_cast<std::size_t>(kPeriodOffset)
               ? static_cast<char>(series.description[kPeriodOffset])
               : '\0';
}

QuoteStatus AllocColumn(SeriesColumn<float>& column, int rows) {
    if (rows < 0 || rows > INT16_MAX) {
        return kQuoteInvalidParm;
    }
    // Zero rows still get one element, so a column that succeeds never has null data.
    auto* data = static_cast<float*>(
        std::calloc(static_cast<std::size_t>(rows > 0 ? rows : 1), sizeof(float)));
    if (data == nullptr) {
        return kQuoteMalloc;
    }
    column = {data, static_cast<std::int16_t>(rows), 1, 0};
    return kQuoteOk;
}

void FreeColumn(SeriesColumn<float>& column) {
    std::free(column.data);
    column = {};
}
