/*
 * Reads the price records of one security's data file, either as a window into a PriceSeries or as
 * a whole SecurityHistory. Both readers go through OpenSecurityData. There, Locate takes the row's
 * own entry or looks up its symbol, and ShapeOf finds the data file and its field layout: from the
 * .DOP file, record length and period for MASTER, or from the field set for XMASTER. The file is
 * then opened and its data records are counted from the header and the file size. ReadRecords
 * pulls records in blocks through a RecordDecoder, which converts MBF fields and maps each role to
 * its position, and a callback stores each bar. Failures return a status and, when a problem
 * string is given, a message naming the file.
 */
#include "quotes/series_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "quotes/master_lookup.h"
#include "quotes/mbf.h"
#include "quotes/quote_file.h"
#include "quotes/text_encoding.h"

namespace {

// The ReadRecords buffer holds this many records of the largest length: 256 * 76 = 19,456 bytes on
// the stack.
constexpr int kChunkRecords = 256;  // records read per block read
// The value a role reads when its field position is absent or lies beyond the record's fields.
constexpr float kMissingField = -1.0f;

// The lookup's directory text: empty for the current directory, else ending in '/'.
std::string DirectoryPrefix(const std::string& directory) {
    // "/q" becomes "/q/", while "" and "/q/" stay as they are.
    return directory.empty() || directory.back() == '/' ? directory : directory + '/';
}

// The upper bounds match the decoder's slot array and the read buffer (19 fields of 4 bytes = 76
// bytes), so a shape past them is rejected before any decoding.
bool RecordShapeFits(int recordLength, int fieldCount) {
    return recordLength >= 4 && recordLength <= kMaxRecordLength && fieldCount >= 1 &&
           fieldCount <= kMaxFieldCount;
}

// Turns the records of one data file into rows: the fields the record holds in full are
// converted from MBF into slots 1.., slot 0 stands for "no such field" (-1.0), and each role reads
// the slot of its position.
class RecordDecoder {
public:
    RecordDecoder(const FieldLayout& layout, int recordLength, int fieldCount)
        : m_recordLength(recordLength),
          m_usableFields(std::min(fieldCount, recordLength / kFieldSize)) {
        for (int role = 0; role < kFieldRoleCount; ++role) {
            const int position = layout.entries[static_cast<std::size_t>(role)].position;
            // A position of 0, or one beyond the usable fields, maps to slot 0, which always holds
            // -1.0.
            m_slots[static_cast<std::size_t>(role)] =
                position >= 1 && position <= m_usableFields ? position : 0;
        }
    }

    // The row of `record`; `seconds` receives its time of day to the second.
    PriceBar Decode(const unsigned char* record, std::int32_t& seconds) {
        // Only slots 1..m_usableFields are overwritten for each record; every other slot keeps the
        // -1.0 that MissingFields put there.
        for (int k = 1; k <= m_usableFields; ++k) {
            MbfToIeee(record + kFieldSize * (k - 1), &m_slot[k]);
        }
        auto field = [this](FieldRole role) { return m_slot[m_slots[role]]; };
        PriceBar bar;
        // Intraday records repeat their date many times over: it is converted once.
        if (m_slots[kDateField] != 0) {
            const float stored = field(kDateField);
            // Comparing bit patterns rather than floats means a stored NaN also counts as
            // unchanged and is not converted again for every record.
            if (std::memcmp(&stored, &m_lastStoredDate, sizeof stored) != 0) {
                m_lastStoredDate = stored;
                m_lastDate = DateFromFloat(stored);
            }
            bar.date = m_lastDate;
        } else {
            bar.date = 0;
        }
        if (m_slots[kTimeField] != 0) {
            // The time of day and the seconds both come from the same stored field.
            bar.time = TimeFromFloat(field(kTimeField));
            seconds = SecondsFromFloat(field(kTimeField));
        } else {
            bar.time = 0;
            seconds = 0;
        }
        bar.open = field(kOpenField);
        bar.high = field(kHighField);
        bar.low = field(kLowField);
        bar.close = field(kCloseField);
        bar.volume = field(kVolumeField);
        bar.openInterest = field(kOpenInterestField);
        return bar;
    }

    int RecordLength() const { return m_recordLength; }

private:
    int m_recordLength;
    int m_usableFields;
    std::array<int, kFieldRoleCount> m_slots{};
    float m_lastStoredDate = kMissingField;  // never a stored date: the first record converts
    DayNumber m_lastDate = 0;
    // Slot 0 and the slots past the record's fields stay "no such field".
    std::array<float, kMaxFieldCount + 1> m_slot = MissingFields();

    // Fills every slot with -1.0, including slot 0 and those past the record's fields.
    static std::array<float, kMaxFieldCount + 1> MissingFields() {
        std::array<float, kMaxFieldCount + 1> slots;
        slots.fill(kMissingField);
        return slots;
    }
};

// The number of data records: the header's N - 1, or fewer when the file ends before record N
// (a download cut short). A header that cannot be read in full leaves N at 0: a file without data
// records.
long DataRecordCount(std::FILE* file, int recordLength) {
    unsigned char header[kDataHeaderReadSize] = {};
    if (std::fread(header, sizeof header, 1, file) != 1) {
        // Returns -1 when the header cannot be read in full; ReadSecurityHistory treats a negative
        // count as no records.
        return -1;
    }
    // Little-endian unsigned 16-bit value: bytes 0x10 0x27 give 0x2710 = 10,000.
    const long lastRecord =
        header[kDataLastRecordOffset] | (header[kDataLastRecordOffset + 1] << 8);
    const long long size = FileSize(file);
    // Example: N = 101, 28-byte records and a 2,000-byte file give 2000 / 28 - 1 = 70 records
    // present, and min(100, 70) = 70. When the size is unknown, `present` is N, so the result is N
    // - 1.
    const long long present = size < 0 ? lastRecord : size / recordLength - 1;
    return static_cast<long>(std::min<long long>(lastRecord - 1, present));
}

// The message of a failed read, when the caller wants one.
QuoteStatus Fail(QuoteStatus status, std::string* problem, const std::string& text) {
    // A null `problem` means the caller wants only the status, which is returned either way.
    if (problem != nullptr) {
        *problem = text;
    }
    return status;
}

std::string ShapeProblem(const std::string& dataPath, int recordLength, int fieldCount) {
    return dataPath + ": " + std::to_string(recordLength) + "-byte records with " +
           std::to_string(fieldCount) + " fields are not a layout Grafton reads";
}

// The description block exists after the first read; false (the series released) when it cannot
// be had.
bool EnsureDescription(PriceSeries& series) {
    // A block that is already large enough is kept, so a series read again reuses it.
    if (series.description.size() >= static_cast<std::size_t>(kDescriptionSize)) {
        return true;
    }
    try {
        series.description.assign(kDescriptionSize, 0);
        return true;
    } catch (const std::bad_alloc&) {
        // On allocation failure the whole series is freed, and the caller reports kQuoteMalloc.
        FreePriceSeries(series);
        return false;
    }
}

// Reads up to `wanted` records from the file's position and hands each to
// `store(row, bar, seconds)` for rows 0.., a block at a time; a short last record ends the read
// quietly. Returns the rows read.
template <typename Store>
int ReadRecords(std::FILE* file, RecordDecoder& decoder, long wanted, Store store) {
    // The length is at most kMaxRecordLength because ShapeOf checked RecordShapeFits, so a block
    // of kChunkRecords records always fits.
    std::array<unsigned char, kChunkRecords * kMaxRecordLength> chunk;
    const auto length = static_cast<std::size_t>(decoder.RecordLength());
    int rows = 0;
    while (rows < wanted) {
        const auto want = static_cast<std::size_t>(std::min<long>(kChunkRecords, wanted - rows));
        // With the element size set to the record length, fread counts whole records only, so a
        // trailing partial record is not decoded.
        const std::size_t got = std::fread(chunk.data(), length, want, file);
        for (std::size_t r = 0; r < got; ++r, ++rows) {
            std::int32_t seconds = 0;
            const PriceBar bar = decoder.Decode(chunk.data() + r * length, seconds);
            store(rows, bar, seconds);
        }
        // A short count means end of file or a read error; the rows read so far are kept.
        if (got < want) {
            break;
        }
    }
    return rows;
}

void FillDescription(std::vector<unsigned char>& description, const MasterRecord& record,
                     const FieldLayout& layout) {
    unsigned char* block = description.data();
    // The block starts with the entry's bytes; three arrays of 16-bit values per role follow at
    // fixed offsets.
    std::memcpy(block, record.bytes.data(), kMasterRecordSize);
    for (int role = 0; role < kFieldRoleCount; ++role) {
        const FieldLayout::Entry& entry = layout.entries[static_cast<std::size_t>(role)];
        auto put = [&](int offset, std::int16_t value) {
            // Role r is written at offset + 2r in native byte order: role 3's position goes to
            // kDescriptionPositionsOffset + 6.
            std::memcpy(block + offset + 2 * role, &value, sizeof value);
        };
        put(kDescriptionPositionsOffset, entry.position);
        put(kDescriptionSecondNumbersOffset, entry.secondNumber);
        put(kDescriptionFirstNumbersOffset, entry.firstNumber);
    }
}

// Why the lookup found nothing.
std::string NotFoundProblem(QuoteStatus status, const std::string& directory,
                            const std::string& key) {
    // Every lookup status other than not-found is reported as a MASTER file that ends inside an
    // entry.
    if (status != kQuoteFileNotFound) {
        return "a MASTER file below " + FindFileNoCase(directory, "MASTER") +
               " ends inside an entry";
    }
    return NoSuchSecurityProblem(directory, key);
}

// The data file of a security and how its records are laid out.
struct DataFileShape {
    std::string path;
    int recordLength = 0;
    int fieldCount = 0;
    FieldLayout layout;
};

// MASTER securities: F<n>.DAT, laid out by their .DOP file, or by the record length and period.
// XMASTER securities: F<n>.MWD, laid out by their field set.
QuoteStatus ShapeOf(const SecurityLocation& found, DataFileShape& shape, std::string* problem) {
    if (found.extended) {
        const XmasterRecord& record = found.xmaster;
        shape.path =
            FindFileNoCase(found.directory, "F" + std::to_string(record.fileNumber) + ".MWD");
        shape.recordLength = record.RecordLength();
        shape.fieldCount = record.FieldCount();
        shape.layout = LayoutFromFieldSet(record.fieldSet);
        // An XMASTER record takes its layout from its field set alone; no .DOP file is consulted.
        if (!RecordShapeFits(shape.recordLength, shape.fieldCount)) {
            return Fail(kQuoteNoFieldLayout, problem,
                        shape.path + ": a field set of " + std::to_string(shape.fieldCount) +
                            " fields is not a layout Grafton reads");
        }
        return kQuoteOk;
    }
    const MasterRecord& record = found.master;
    const std::string stem = "F" + std::to_string(record.FileNumber());
    shape.path = FindFileNoCase(found.directory, stem + ".DAT");
    shape.recordLength = record.RecordLength();
    shape.fieldCount = record.FieldCount();
    // The shape is checked before the .DOP file is read, so a record too large for the buffers is
    // reported without opening it.
    if (!RecordShapeFits(shape.recordLength, shape.fieldCount)) {
        return Fail(kQuoteNoFieldLayout, problem,
                    ShapeProblem(shape.path, shape.recordLength, shape.fieldCount));
    }
    const std::string dopPath = FindFileNoCase(found.directory, stem + ".DOP");
    // The entry's period byte goes to ReadFieldLayout along with the record length, for when the
    // .DOP file gives no layout.
    const char period = static_cast<char>(record.bytes[kPeriodOffset]);
    if (const QuoteStatus status =
            ReadFieldLayout(dopPath, shape.layout, shape.recordLength, period)) {
        return Fail(status, problem,
                    shape.recordLength == kTwentyByteRecord
                        ? shape.path + ": " + OpenFailureReason(shape.path)
                        : ShapeProblem(shape.path, shape.recordLength, shape.fieldCount));
    }
    return kQuoteOk;
}

// A security's data file, open, with its shape and its number of data records.
struct OpenedData {
    SecurityLocation found;
    DataFileShape shape;
    QuoteFile file;
    long dataRecords = 0;
};

// The security `security` below `directory`: its entry, or the one the lookup finds by its symbol.
QuoteStatus Locate(const std::string& directory, const SecurityRow& security,
                   SecurityLocation& found, std::string* problem) {
    // A row that has its own entry is read through it, never through another entry with the same
    // symbol.
    if (security.location) {
        found = *security.location;
        return kQuoteOk;
    }
    // The lookup gets the directory as given, while the message uses the '/'-ended prefix.
    if (const QuoteStatus status = FindSecurity(directory, security.symbol, found)) {
        return Fail(status, problem,
                    NotFoundProblem(status, DirectoryPrefix(directory), security.symbol));
    }
    return kQuoteOk;
}

// A row of no table: the key alone, found by the lookup.
SecurityRow KeyRow(const std::string& key) {
    // With no location, Locate always looks this row up by its symbol.
    return {key, {}, std::nullopt};
}

QuoteStatus OpenSecurityData(const std::string& directory, const SecurityRow& security,
                             OpenedData& data, std::string* problem) {
    if (const QuoteStatus status = Locate(directory, security, data.found, problem)) {
        return status;
    }
    if (const QuoteStatus status = ShapeOf(data.found, data.shape, problem)) {
        return status;
    }
    const std::string& dataPath = data.shape.path;
    data.file = OpenQuoteFile(dataPath);
    if (!data.file) {
        return Fail(kQuoteFileOpen, problem, dataPath + ": " + OpenFailureReason(dataPath));
    }
    // May be -1 when the header is short; each reader handles a count of zero or less.
    data.dataRecords = DataRecordCount(data.file.get(), data.shape.recordLength);
    return kQuoteOk;
}

}  // namespace

std::string SecurityDataFile(const std::string& directory, const std::string& key) {
    return SecurityDataFile(directory, KeyRow(key));
}

std::string SecurityDataFile(const std::string& directory, const SecurityRow& security) {
    SecurityLocation found;
    if (Locate(directory, security, found, nullptr) != kQuoteOk) {
        return {};
    }
    DataFileShape shape;
    // ShapeOf sets the path before checking the shape or layout, so a rejected shape still yields
    // the path.
    if (ShapeOf(found, shape, nullptr) != kQuoteOk && shape.path.empty()) {
        return {};
    }
    return shape.path;
}

std::string NoSuchSecurityProblem(const std::string& directory, const std::string& key) {
    const std::string prefix = DirectoryPrefix(directory);
    std::string problem =
        "no security " + Windows1252ToUtf8(key) + " in " + FindFileNoCase(prefix, "MASTER");
    // The security may be one of an XMASTER that could not be used.
    const XmasterTable* xmaster = CachedXmaster(prefix);
    if (xmaster != nullptr && !xmaster->problem.empty()) {
        problem +=
            " (" + FindFileNoCase(prefix, "XMASTER") + " is not usable: " + xmaster->problem + ")";
    }
    return problem;
}

QuoteStatus ReadPriceSeries(PriceSeries& series, const std::string& directory,
                            const std::string& key, int start, int count, std::string* problem) {
    return ReadPriceSeries(series, directory, KeyRow(key), start, count, problem);
}

QuoteStatus ReadPriceSeries(PriceSeries& series, const std::string& directory,
                            const SecurityRow& security, int start, int count,
                            std::string* problem) {
    OpenedData data;
    if (const QuoteStatus status = OpenSecurityData(directory, security, data, problem)) {
        return status;
    }
    const std::string& dataPath = data.shape.path;
    const int recordLength = data.shape.recordLength;
    const long dataRecords = data.dataRecords;
    if (count < 0) {
        // Example: with 20,000 data records and start 100, count becomes 16,000 - 100 = 15,900.
        count = static_cast<int>(std::min<long>(dataRecords, kMaxRecordsPerRead));
        if (start > 0) {
            count -= start;
        }
    }
    // EnsureDescription has already freed the series when it fails.
    if (!EnsureDescription(series)) {
        return Fail(kQuoteMalloc, problem, "out of memory reading " + dataPath);
    }
    series.formatTag = kFormatTagMetaStock;
    // total is the file's data record count, not the number of rows read.
    series.total = static_cast<std::int32_t>(dataRecords);
    series.directory = data.found.directory;
    series.key = security.symbol;
    series.dataFile = dataPath;
    series.location = data.found;
    // The series describes the security even when no rows are asked for; a count of 0 returns here
    // without reading.
    FillDescription(series.description, data.found.master, data.shape.layout);
    if (count == 0) {
        return kQuoteOk;
    }

    // Clamping to the capacity keeps every row index inside the series' arrays.
    count = std::min(count, static_cast<int>(series.capacity));
    if (start < 0) {
        // Example: 500 records and count 100 give start 400, the last 100 records.
        start = static_cast<int>(std::max<long>(0, dataRecords - count));
    }
    // Record start + 1 begins at recordLength * (start + 1), past the header: start 0 with 28-byte
    // records seeks to 28. A start past the last record fails here.
    if (start > dataRecords - 1 ||
        std::fseek(data.file.get(), static_cast<long>(recordLength) * (start + 1), SEEK_SET) != 0) {
        return Fail(kQuoteRecordNotFound, problem,
                    dataRecords <= 0 ? dataPath + " holds no quotes"
                                     : dataPath + " holds no record " + std::to_string(start + 1));
    }
    // Example: start 400, count 200 and 500 records give 100 wanted rows.
    const long wanted = std::min<long>(count, dataRecords - start);
    try {
        series.seconds.resize(static_cast<std::size_t>(wanted));
    } catch (const std::bad_alloc&) {
        return Fail(kQuoteMalloc, problem, "out of memory reading " + dataPath);
    }
    RecordDecoder decoder(data.shape.layout, recordLength, data.shape.fieldCount);
    const int rows = ReadRecords(data.file.get(), decoder, wanted,
                                 [&series](int row, const PriceBar& bar, std::int32_t seconds) {
                                     series.seconds[static_cast<std::size_t>(row)] = seconds;
                                     series.date[row] = bar.date;
                                     series.time[row] = bar.time;
                                     series.open[row] = bar.open;
                                     series.high[row] = bar.high;
                                     series.low[row] = bar.low;
                                     series.close[row] = bar.close;
                                     series.volume[row] = bar.volume;
                                     series.openInterest[row] = bar.openInterest;
                                 });
    // The file is closed before the count is set; rows may be fewer than wanted when the file ends
    // early.
    data.file.reset();
    series.seconds.resize(static_cast<std::size_t>(rows));
    SetPriceSeriesCount(series, rows);
    return kQuoteOk;
}

QuoteStatus ReadSecurityHistory(SecurityHistory& history, const std::string& directory,
                                const std::string& key, std::string* problem) {
    return ReadSecurityHistory(history, directory, KeyRow(key), problem);
}

QuoteStatus ReadSecurityHistory(SecurityHistory& history, const std::string& directory,
                                const SecurityRow& security, std::string* problem) {
    // Reset first, so a failed lookup or open leaves an empty history.
    history = SecurityHistory();
    OpenedData data;
    if (const QuoteStatus status = OpenSecurityData(directory, security, data, problem)) {
        return status;
    }
    const std::string& dataPath = data.shape.path;
    history.directory = data.found.directory;
    history.key = security.symbol;
    history.dataFile = dataPath;
    history.location = data.found;
    // A negative count from an unreadable header is treated as no data records.
    const long count = std::max(0L, data.dataRecords);
    try {
        history.description.assign(kDescriptionSize, 0);
        history.records.resize(static_cast<std::size_t>(count));
        history.seconds.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        // On allocation failure the history is reset again, so nothing half-sized remains.
        history = SecurityHistory();
        return Fail(kQuoteMalloc, problem, "out of memory reading " + dataPath);
    }
    // The description is filled before the no-records return, so a file without data still
    // describes its security.
    FillDescription(history.description, data.found.master, data.shape.layout);
    // Seeks past the header to the first data record; a failed seek is treated as no records and
    // still returns kQuoteOk.
    if (count == 0 || std::fseek(data.file.get(), data.shape.recordLength, SEEK_SET) != 0) {
        history.records.clear();
        history.seconds.clear();
        return kQuoteOk;
    }
    RecordDecoder decoder(data.shape.layout, data.shape.recordLength, data.shape.fieldCount);
    const int rows = ReadRecords(data.file.get(), decoder, count,
                                 [&history](int row, const PriceBar& bar, std::int32_t seconds) {
                                     history.records[static_cast<std::size_t>(row)] = bar;
                                     history.seconds[static_cast<std::size_t>(row)] = seconds;
                                 });
    // Shrinks both vectors to the records actually read, in case the file ended early.
    history.records.resize(static_cast<std::size_t>(rows));
    history.seconds.resize(static_cast<std::size_t>(rows));
    return kQuoteOk;
}
