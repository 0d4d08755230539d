#include "quotes/series_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "quotes/master_lookup.h"
#include "quotes/mbf.h"
#include "quotes/quote_file.h"

namespace {

constexpr int kChunkRecords = 256;  // records read per block read
constexpr float kMissingField = -1.0f;

bool RecordShapeFits(int recordLength, int fieldCount) {
    return recordLength >= 4 && recordLength <= kMaxRecordLength && fieldCount >= 1 &&
           fieldCount <= kMaxFieldCount;
}

// Slot of each role in the row buffer: its position when the record holds that field in full,
// else slot 0 ("no such field").
std::array<int, kFieldRoleCount> SlotsOf(const FieldLayout& layout, int recordLength,
                                         int fieldCount) {
    const int usable = std::min(fieldCount, recordLength / 4);
    std::array<int, kFieldRoleCount> slots{};
    for (int role = 0; role < kFieldRoleCount; ++role) {
        const int position = layout.entries[static_cast<std::size_t>(role)].position;
        slots[static_cast<std::size_t>(role)] = position >= 1 && position <= usable ? position : 0;
    }
    return slots;
}

void FillDescription(PriceSeries& series, const MasterRecord& record, const FieldLayout& layout) {
    unsigned char* out = series.description.data();
    std::memcpy(out, record.bytes.data(), kMasterRecordSize);
    out += kMasterRecordSize;
    auto put = [&out](std::int16_t value) {
        std::memcpy(out, &value, sizeof value);
        out += sizeof value;
    };
    for (const auto& entry : layout.entries)
        put(entry.position);
    for (const auto& entry : layout.entries)
        put(entry.secondNumber);
    for (const auto& entry : layout.entries)
        put(entry.firstNumber);
}

}  // namespace

QuoteStatus ReadPriceSeries(PriceSeries& series, const std::string& directory,
                            const std::string& key, int start, int count) {
    MasterRecord record;
    std::string foundDirectory;
    if (const QuoteStatus status = FindMasterRecord(directory, key, record, foundDirectory)) {
        return status;
    }
    const int recordLength = record.RecordLength();
    const int fieldCount = record.FieldCount();
    if (!RecordShapeFits(recordLength, fieldCount)) {
        return kQuoteNoFieldLayout;
    }
    const std::string fileStem = "F" + std::to_string(record.FileNumber());

    FieldLayout layout;
    const std::string dopPath = FindFileNoCase(foundDirectory, fileStem + ".DOP");
    if (const QuoteStatus status = ReadFieldLayout(dopPath, layout, recordLength)) {
        return status;
    }

    QuoteFile file = OpenQuoteFileNoCase(foundDirectory, fileStem + ".DAT");
    if (!file) {
        return kQuoteFileOpen;
    }
    unsigned char header[4] = {};
    // A header that cannot be read in full leaves N at 0: a file without data records.
    if (std::fread(header, 4, 1, file.get()) != 1) {
        std::memset(header, 0, sizeof header);
    }
    const long lastRecord = header[2] | (header[3] << 8);
    const long dataRecords = lastRecord - 1;

    if (count < 0) {
        count = static_cast<int>(std::min<long>(dataRecords, kMaxRecordsPerRead));
        if (start > 0) {
            count -= start;
        }
    }

    if (series.description.size() < static_cast<std::size_t>(kDescriptionSize)) {
        try {
            series.description.assign(kDescriptionSize, 0);
        } catch (const std::bad_alloc&) {
            FreePriceSeries(series);
            return kQuoteMalloc;
        }
    }
    series.formatTag = kFormatTagMetaStock;
    series.total = static_cast<std::int32_t>(dataRecords);
    series.directory = foundDirectory;
    series.key = key;
    FillDescription(series, record, layout);

    if (count == 0) {
        return kQuoteOk;
    }
    count = std::min(count, static_cast<int>(series.capacity));
    if (start < 0) {
        start = static_cast<int>(std::max<long>(0, dataRecords - count));
    }
    if (start > dataRecords - 1) {
        return kQuoteRecordNotFound;
    }
    if (std::fseek(file.get(), static_cast<long>(recordLength) * (start + 1), SEEK_SET) != 0) {
        return kQuoteRecordNotFound;
    }

    const std::array<int, kFieldRoleCount> slots = SlotsOf(layout, recordLength, fieldCount);
    const int usableFields = std::min(fieldCount, recordLength / 4);
    const long wanted = std::min<long>(count, dataRecords - start);
    std::array<unsigned char, kChunkRecords * kMaxRecordLength> chunk;
    float row[kMaxFieldCount + 1];
    row[0] = kMissingField;
    for (int k = usableFields + 1; k <= kMaxFieldCount; ++k) {
        row[k] = kMissingField;
    }

    int rows = 0;
    while (rows < wanted) {
        const auto want = static_cast<std::size_t>(std::min<long>(kChunkRecords, wanted - rows));
        const std::size_t got =
            std::fread(chunk.data(), static_cast<std::size_t>(recordLength), want, file.get());
        for (std::size_t r = 0; r < got; ++r, ++rows) {
            const unsigned char* bytes = chunk.data() + r * static_cast<std::size_t>(recordLength);
            for (int k = 1; k <= usableFields; ++k) {
                MbfToIeee(bytes + 4 * (k - 1), &row[k]);
            }
            series.date[rows] = slots[kDateField] != 0 ? DateFromFloat(row[slots[kDateField]]) : 0;
            series.time[rows] = TimeFromFloat(row[slots[kTimeField]]);
            series.open[rows] = row[slots[kOpenField]];
            series.high[rows] = row[slots[kHighField]];
            series.low[rows] = row[slots[kLowField]];
            series.close[rows] = row[slots[kCloseField]];
            series.volume[rows] = row[slots[kVolumeField]];
            series.openInterest[rows] = row[slots[kOpenInterestField]];
        }
        if (got < want) {
            break;  // a short last record ends the read quietly
        }
    }
    file.reset();
    SetPriceSeriesCount(series, rows);
    return kQuoteOk;
}
