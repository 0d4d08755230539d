#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quotes/dates.h"
#include "quotes/format.h"
#include "quotes/master_lookup.h"
#include "quotes/status.h"

// A strided view of one column of a series: row i is data[stride * i + offset]. Every reader of a
// series goes through its columns and never assumes a storage layout.
template <typename T>
struct SeriesColumn {
    T* data = nullptr;
    std::int16_t count = 0;   // valid rows
    std::int16_t stride = 0;  // elements between consecutive rows
    std::int16_t offset = 0;  // position of this column within a row, in elements

    T& operator[](int row) const { return data[stride * row + offset]; }
};

// One row of a series stored as one block.
struct PriceBar {
    DayNumber date;
    PackedTime time;
    float open;
    float high;
    float low;
    float close;
    float volume;
    float openInterest;
};
static_assert(sizeof(PriceBar) == 28, "a stored row is 28 bytes");

// A security's history in memory, allocated for a number of rows and read into any number of
// times. Rows beyond rowCount keep whatever an earlier read left there.
struct PriceSeries {
    SeriesColumn<DayNumber> date;
    SeriesColumn<PackedTime> time;
    SeriesColumn<float> open;
    SeriesColumn<float> high;
    SeriesColumn<float> low;
    SeriesColumn<float> close;
    SeriesColumn<float> volume;
    SeriesColumn<float> openInterest;
    std::string directory;  // where the last read found the security's MASTER entry
    std::string key;        // the key of the last read
    std::string dataFile;   // the data file of the last read
    // The entry the last read went by: reading it again reads this very security, also where
    // another one has its symbol.
    std::optional<SecurityLocation> location;
    std::int16_t rowCount = 0;
    std::int16_t capacity = 0;
    std::int32_t total = 0;      // data records in the file last read
    std::int16_t formatTag = 0;  // 0 after allocation, kFormatTagMetaStock after a read
    std::vector<unsigned char> description;
    void* storage[7] = {};  // the one block, or the seven arrays
    // Each row's time of day to the second, as the file stores it (the time column keeps 2-second
    // units): filled by a read for the rows it reads; rows past its end go by the time column.
    std::vector<std::int32_t> seconds;
};

inline constexpr std::int16_t kFormatTagMetaStock = 3;

// Series up to this many rows are kept as one block of PriceBar rows; larger ones as seven arrays
// (date and time pairs, then one per price column), so no single allocation reaches 65000 bytes.
inline constexpr int kMaxOneBlockRows = 2321;

// Allocates storage for `rows` rows (0 to 32767), every row zero, row count = capacity = rows.
// Returns kQuoteMalloc with capacity 0 when storage cannot be had, kQuoteInvalidParm for a row
// count out of range.
QuoteStatus AllocPriceSeries(PriceSeries& series, int rows);

// Releases all storage and zeroes the record. Returns kQuoteOk.
QuoteStatus FreePriceSeries(PriceSeries& series);

// Sets the row count of the series and of its eight columns. Returns kQuoteMalloc, changing
// nothing, when `rows` exceeds the capacity, kQuoteInvalidParm when it is negative.
QuoteStatus SetPriceSeriesCount(PriceSeries& series, int rows);

// Whether the records of the file last read hold `role`, from the field layout the read leaves in
// the description block; true before any read.
bool SeriesHasField(const PriceSeries& series, FieldRole role);

// The period of the security last read (MASTER byte 33, in the description block): 'I' for
// intraday records; 0 before any read.
char SeriesPeriod(const PriceSeries& series);

// One zero-filled float array of `rows` elements: count = rows, stride 1, offset 0. Released with
// FreeColumn.
QuoteStatus AllocColumn(SeriesColumn<float>& column, int rows);
void FreeColumn(SeriesColumn<float>& column);
