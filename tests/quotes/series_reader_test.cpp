/*
 * Tests ReadPriceSeries and ReadSecurityHistory against quote directories that
 * QuoteDirectoryWriter builds in a temp directory. Each test writes one security named SEC and,
 * through Read, loads it into a newly allocated series, then checks the status and columns. The
 * cases cover how start, count and capacity choose the window, and how records of 28, 16, 8 and 32
 * bytes and DOP field orders fill each column. They also cover how dates and times are packed, and
 * which QuoteStatus a wrong header, a cut file, a bad record shape or a missing file yields.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "quotes/field_layout.h"
#include "quotes/price_series.h"
#include "quotes/series_reader.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"

namespace {

// Takes a full calendar year; the four prices are all 1.0, so only the date differs from the
// writer's bars.
QuoteBar MakeQuoteBar(int year, int month, int day) {
    QuoteBar bar;
    bar.year = year;
    bar.month = month;
    bar.day = day;
    bar.open = bar.high = bar.low = bar.close = 1.0f;
    return bar;
}

// One security in a fresh directory, read into a series of `capacity` rows.
class SeriesReaderTest : public ::testing::Test {
protected:
    // Writes a directory holding only this security; tests call it again to replace the previous
    // contents of the same temp directory.
    void WriteOne(const WrittenSecurity& security) {
        QuoteDirectoryWriter writer;
        writer.AddSecurity(security);
        writer.Write(m_dir.path());
    }
    // Reads into a freshly allocated series (row count = capacity until a read sets it).
    QuoteStatus Read(int start, int count, int capacity = 800) {
        // Freeing first lets every Read start from a new allocation, so no row survives from an
        // earlier case.
        FreePriceSeries(m_series);
        AllocPriceSeries(m_series, capacity);
        return ReadPriceSeries(m_series, m_dir.path(), "SEC", start, count);
    }
    void TearDown() override { FreePriceSeries(m_series); }

    TempDir m_dir;
    PriceSeries m_series;
};

struct WindowCase {
    const char* name;
    int records;
    int start;
    int count;
    int capacity;
    // A firstClose of 0 marks a case whose row values are not checked.
    int firstClose;  // close of row 0 (closes are 1, 2, 3, ... in file order)
    int rows;
};

TEST_F(SeriesReaderTest, WindowRules) {
    const WindowCase cases[] = {
        {"last 800 of 1000", 1000, -1, 800, 800, 201, 800},
        {"all 500 of 500", 500, -1, 800, 800, 1, 500},
        {"start 10 count 5 of 12", 12, 10, 5, 800, 11, 2},
        {"count -1 from 0 reads all", 30, 0, -1, 800, 1, 30},
        {"count -1 stops at the capacity", 30, 0, -1, 20, 1, 20},
        {"count -1 from 7", 30, 7, -1, 800, 8, 23},
        {"count 0 reads nothing and keeps the row count", 30, 0, 0, 800, 0, 800},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteOne(SimpleSecurity("SEC", "SECURITY", c.records));
        ASSERT_EQ(Read(c.start, c.count, c.capacity), kQuoteOk);
        EXPECT_EQ(m_series.rowCount, c.rows);
        // total is always the number of records in the file, whatever the window.
        EXPECT_EQ(m_series.total, c.records);
        EXPECT_EQ(m_series.formatTag, kFormatTagMetaStock);
        if (c.firstClose > 0) {
            EXPECT_EQ(m_series.close[0], static_cast<float>(c.firstClose));
            // Closes rise by one per record, so the last row closes at firstClose + rows - 1.
            EXPECT_EQ(m_series.close[c.rows - 1], static_cast<float>(c.firstClose + c.rows - 1));
        }
    }
}

TEST_F(SeriesReaderTest, FillsEveryColumnOfA28ByteRecord) {
    WrittenSecurity security = SimpleSecurity("SEC", "SECURITY", 3);
    WriteOne(security);
    ASSERT_EQ(Read(-1, 800), kQuoteOk);
    // A 28-byte record has no time field, so time reads 0; the writer's values for record 3 are
    // open 3, high 4, low 2, volume 3000 and open interest 50.
    EXPECT_EQ(m_series.date[0], PackDate(2001, 1, 2));
    EXPECT_EQ(m_series.time[0], 0);
    EXPECT_EQ(m_series.open[2], 3.0f);
    EXPECT_EQ(m_series.high[2], 4.0f);
    EXPECT_EQ(m_series.low[2], 2.0f);
    EXPECT_EQ(m_series.volume[2], 3000.0f);
    EXPECT_EQ(m_series.openInterest[2], 50.0f);
    // The directory is stored with a trailing slash, and the key is the symbol asked for.
    EXPECT_EQ(m_series.directory, m_dir.path() + "/");
    EXPECT_EQ(m_series.key, "SEC");
    ASSERT_EQ(m_series.description.size(), static_cast<std::size_t>(kDescriptionSize));
    EXPECT_EQ(m_series.description[0], 1);  // the MASTER record comes first
}

// Dates before 1961 (or after 2099) would wrap onto other days: both readers take them as no date,
// and the whole history counts them.
TEST_F(SeriesReaderTest, DatesADayNumberCannotHoldReadAsNoDate) {
    WrittenSecurity security = SimpleSecurity("SEC", "SECURITY", 4);
    // Records 0, 1 and 3 get dates outside the range; record 2 keeps the writer's date,
    // 2001-01-04.
    security.bars[0] = MakeQuoteBar(1900, 1, 1);
    security.bars[1] = MakeQuoteBar(1960, 12, 30);
    security.bars[3] = MakeQuoteBar(2100, 1, 4);
    WriteOne(security);
    ASSERT_EQ(Read(-1, 800), kQuoteOk);
    ASSERT_EQ(m_series.rowCount, 4);
    EXPECT_EQ(m_series.date[0], 0);
    EXPECT_EQ(m_series.date[1], 0);
    EXPECT_EQ(m_series.date[2], PackDate(2001, 1, 4));
    EXPECT_EQ(m_series.date[3], 0);
    SecurityHistory history;
    ASSERT_EQ(ReadSecurityHistory(history, m_dir.path(), "SEC"), kQuoteOk);
    EXPECT_EQ(history.records[0].date, 0);
    EXPECT_EQ(history.records[2].date, PackDate(2001, 1, 4));
    // The history counts all three undated records and keeps the stored date of the first one,
    // 1900-01-01.
    EXPECT_EQ(history.undated, 3);
    EXPECT_EQ(StoredDateText(history.firstUndated), "1900-01-01");
    // Reading a clean security into the same history object brings the undated count back to 0.
    WriteOne(SimpleSecurity("SEC", "SECURITY", 4));
    ASSERT_EQ(ReadSecurityHistory(history, m_dir.path(), "SEC"), kQuoteOk);
    EXPECT_EQ(history.undated, 0);
}

TEST_F(SeriesReaderTest, NoDataRecordOrStartBeyondTheLastIsRecordNotFound) {
    WriteOne(SimpleSecurity("SEC", "SECURITY", 5));
    // The header's last record number counts the header as record 1, so 1 means no data records; 6
    // means records 0 to 4, where start 5 is beyond the last; 0 also finds nothing.
    SetLastRecordNumber(m_dir.File("F1.DAT"), 1);
    EXPECT_EQ(Read(-1, 800), kQuoteRecordNotFound);
    SetLastRecordNumber(m_dir.File("F1.DAT"), 6);
    EXPECT_EQ(Read(5, 3), kQuoteRecordNotFound);
    SetLastRecordNumber(m_dir.File("F1.DAT"), 0);
    EXPECT_EQ(Read(-1, 800), kQuoteRecordNotFound);
}

TEST_F(SeriesReaderTest, TheLastRecordNumberBoundsTheReadEvenIfTheFileIsLonger) {
    WriteOne(SimpleSecurity("SEC", "SECURITY", 10));
    // The header, not the file size, bounds the read: N = 5 gives four rows even though ten
    // records are written.
    SetLastRecordNumber(m_dir.File("F1.DAT"), 5);  // four data records
    ASSERT_EQ(Read(-1, 800), kQuoteOk);
    EXPECT_EQ(m_series.rowCount, 4);
    EXPECT_EQ(m_series.close[3], 4.0f);
}

TEST_F(SeriesReaderTest, LastRecordNumberIsUnsigned) {
    // The fourth argument is the record length in bytes. The header's N here is 40001, above
    // 32767, and total must still read as 40000 with the last row closing at 40000.
    WriteOne(SimpleSecurity("SEC", "SECURITY", 40000, 8));
    ASSERT_EQ(Read(-1, 800), kQuoteOk);
    EXPECT_EQ(m_series.total, 40000);
    EXPECT_EQ(m_series.close[799], 40000.0f);
}

// A download cut short leaves a header that promises more records than the file holds: the read
// takes its window from the records that are there, and fails only when there are none.
TEST_F(SeriesReaderTest, ACutFileShowsTheRecordsItHolds) {
    const struct {
        const char* name;
        int records;     // in the file
        int lastRecord;  // the header's N
        QuoteStatus status;
        int rows;
        float firstClose;
    } cases[] = {
        {"header 4209 records, file 1785", 1785, 4210, kQuoteOk, 800, 986.0f},
        {"header 40000 records, file 5", 5, 40001, kQuoteOk, 5, 1.0f},
        {"header 30 records, file none", 0, 31, kQuoteRecordNotFound, 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteOne(SimpleSecurity("SEC", "SECURITY", c.records));
        SetLastRecordNumber(m_dir.File("F1.DAT"), c.lastRecord);
        std::string problem;
        FreePriceSeries(m_series);
        AllocPriceSeries(m_series, 800);
        ASSERT_EQ(ReadPriceSeries(m_series, m_dir.path(), "SEC", -1, 800, &problem), c.status);
        if (c.status != kQuoteOk) {
            EXPECT_EQ(problem, m_dir.File("F1.DAT") + " holds no quotes");
            continue;
        }
        EXPECT_EQ(m_series.rowCount, c.rows);
        EXPECT_EQ(m_series.close[0], c.firstClose);
        EXPECT_EQ(m_series.close[c.rows - 1], static_cast<float>(c.records));
    }
}

TEST_F(SeriesReaderTest, AShortLastRecordEndsTheReadQuietly) {
    WriteOne(SimpleSecurity("SEC", "SECURITY", 10));
    // Header plus ten records is 11 × 28 bytes; cutting 5 bytes leaves the tenth record short,
    // which is dropped with status OK.
    TruncateFile(m_dir.File("F1.DAT"), 28 * 11 - 5);
    ASSERT_EQ(Read(-1, 800), kQuoteOk);
    EXPECT_EQ(m_series.rowCount, 9);
}

TEST_F(SeriesReaderTest, EveryPrefixOfADataFileReadsCleanly) {
    WriteOne(SimpleSecurity("SEC", "SECURITY", 6));
    const std::string full = ReadFileBytes(m_dir.File("F1.DAT"));
    // Each prefix keeps size / 28 - 1 whole data records after the 28-byte header, so 100 bytes
    // gives 2 rows. Below 56 bytes there is not even one record, and either OK or record-not-found
    // is accepted.
    for (std::size_t size = 0; size <= full.size(); ++size) {
        WriteFileBytes(m_dir.File("F1.DAT"), full.substr(0, size));
        const QuoteStatus status = Read(-1, 800);
        const int wholeRecords = size < 28 ? 0 : static_cast<int>(size / 28) - 1;
        if (wholeRecords == 0 && size < 28 * 2) {
            EXPECT_TRUE(status == kQuoteOk || status == kQuoteRecordNotFound) << size;
        } else {
            ASSERT_EQ(status, kQuoteOk) << size;
            EXPECT_EQ(m_series.rowCount, wholeRecords) << size;
        }
    }
}

TEST_F(SeriesReaderTest, MissingFieldsReadAsMinusOne) {
    // Fields absent from the 16-byte layout read -1, except time, which reads 0.
    WrittenSecurity security = SimpleSecurity("SEC", "SECURITY", 4, 16);  // date, high, low, close
    WriteOne(security);
    ASSERT_EQ(Read(-1, 800), kQuoteOk);
    EXPECT_EQ(m_series.open[0], -1.0f);
    EXPECT_EQ(m_series.volume[0], -1.0f);
    EXPECT_EQ(m_series.openInterest[3], -1.0f);
    EXPECT_EQ(m_series.time[0], 0);
    EXPECT_EQ(m_series.close[3], 4.0f);
}

TEST_F(SeriesReaderTest, DopFileDecidesTheLayoutTimeIncluded) {
    // The DOP file gives the field order of the 32-byte records. 93015 is 9:30:15, which is 34215
    // seconds; that is 17107 in the 2-second units the time column keeps.
    WrittenSecurity security = SimpleSecurity("SEC", "SECURITY", 3, 32);
    security.fields = {kDateField, kTimeField,  kOpenField,   kHighField,
                       kLowField,  kCloseField, kVolumeField, kOpenInterestField};
    security.writeDop = true;
    for (QuoteBar& bar : security.bars)
        bar.time = 93015;
    WriteOne(security);
    ASSERT_EQ(Read(-1, 800), kQuoteOk);
    EXPECT_EQ(m_series.time[1], 17107);
    EXPECT_EQ(m_series.openInterest[2], 50.0f);
}

// The packed time column keeps 2-second units; each row's seconds keep the stored time whole,
// in a window of the file and in the whole history.
TEST_F(SeriesReaderTest, TimesKeepTheirOddSeconds) {
    WrittenSecurity security = IntradaySecurity(4);
    security.symbol = "SEC";
    const int stored[] = {91501, 112021, 165959, 235959};
    for (std::size_t i = 0; i < security.bars.size(); ++i)
        security.bars[i].time = stored[i];
    WriteOne(security);
    // Seconds of day for each stored HHMMSS: 91501 gives 9 × 3600 + 15 × 60 + 1 = 33301.
    const std::int32_t expected[] = {33301, 40821, 61199, 86399};

    // The window starts at record 1, so row r matches expected[r + 1], and time is the seconds
    // halved: 40821 / 2 = 20410.
    ASSERT_EQ(Read(1, 3), kQuoteOk);
    ASSERT_EQ(m_series.rowCount, 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(m_series.seconds.at(static_cast<std::size_t>(row)), expected[row + 1]) << row;
    EXPECT_EQ(m_series.time[0], 20410);  // 11:20:20 in 2-second units
    EXPECT_EQ(m_series.time[2], 43199);

    SecurityHistory history;
    ASSERT_EQ(ReadSecurityHistory(history, m_dir.path(), "SEC"), kQuoteOk);
    EXPECT_EQ(history.seconds, std::vector<std::int32_t>(std::begin(expected), std::end(expected)));
}

TEST_F(SeriesReaderTest, DopWithoutDateGivesDayZero) {
    // Twelve bytes hold the three fields the DOP names; with no date field every date is 0.
    WrittenSecurity security = SimpleSecurity("SEC", "SECURITY", 3, 12);
    security.fields = {kCloseField, kHighField, kLowField};
    security.writeDop = true;
    WriteOne(security);
    ASSERT_EQ(Read(-1, 800), kQuoteOk);
    EXPECT_EQ(m_series.date[0], 0);
    EXPECT_EQ(m_series.close[2], 3.0f);
}

TEST_F(SeriesReaderTest, DopPositionsBeyondTheRecordAreMissing) {
    // Eight-byte records hold the first two roles the DOP names, date and close; every later role
    // falls beyond the record and reads -1.
    WrittenSecurity security = SimpleSecurity("SEC", "SECURITY", 3, 8);
    WriteOne(security);
    // Eight roles named, but each record holds only two fields.
    WriteFileBytes(m_dir.File("F1.DOP"),
                   EncodeDop({kDateField, kCloseField, kOpenField, kHighField, kLowField,
                              kVolumeField, kOpenInterestField, kTimeField}));
    ASSERT_EQ(Read(-1, 800), kQuoteOk);
    EXPECT_EQ(m_series.close[2], 3.0f);
    EXPECT_EQ(m_series.open[2], -1.0f);
    EXPECT_EQ(m_series.openInterest[2], -1.0f);
}

TEST_F(SeriesReaderTest, RecordShapesBeyondTheRowBufferAreRefused) {
    struct Shape {
        int recordLength;
        int fieldCount;
    };
    // Each pair is patched into MASTER record 1 as one byte apiece, so -1 is stored as 255. Every
    // shape, from too long or zero lengths to 0, 20 or 255 fields, must be refused before reading.
    for (Shape shape : {Shape{77, 7}, Shape{127, 7}, Shape{-1, 7}, Shape{0, 7}, Shape{3, 1},
                        Shape{28, 0}, Shape{28, 20}, Shape{28, -1}}) {
        WriteOne(SimpleSecurity("SEC", "SECURITY", 3));
        SetByte(m_dir.File("MASTER"), MasterOffset(1, kRecordLengthOffset),
                static_cast<unsigned char>(shape.recordLength));
        SetByte(m_dir.File("MASTER"), MasterOffset(1, kFieldCountOffset),
                static_cast<unsigned char>(shape.fieldCount));
        EXPECT_EQ(Read(-1, 800), kQuoteNoFieldLayout)
            << shape.recordLength << " bytes, " << shape.fieldCount << " fields";
    }
}

TEST_F(SeriesReaderTest, FailuresOfTheLookupAndTheDataFile) {
    WriteOne(SimpleSecurity("SEC", "SECURITY", 3));
    // An unknown symbol fails at the lookup; the later cases fail at opening the data file,
    // whether it is missing, a directory or a FIFO.
    EXPECT_EQ(ReadPriceSeries(m_series, m_dir.path(), "OTHER", -1, 800), kQuoteFileNotFound);
    ::unlink(m_dir.File("F1.DAT").c_str());
    EXPECT_EQ(Read(-1, 800), kQuoteFileOpen);
    ::mkdir(m_dir.File("F1.DAT").c_str(), 0755);
    EXPECT_EQ(Read(-1, 800), kQuoteFileOpen);
    ::rmdir(m_dir.File("F1.DAT").c_str());
    ::mkfifo(m_dir.File("F1.DAT").c_str(), 0644);
    EXPECT_EQ(Read(-1, 800), kQuoteFileOpen);  // and does not wait for a writer
}

TEST_F(SeriesReaderTest, LowerCaseFileNames) {
    WriteOne(SimpleSecurity("SEC", "SECURITY", 3));
    ::rename(m_dir.File("F1.DAT").c_str(), m_dir.File("f1.dat").c_str());
    ::rename(m_dir.File("MASTER").c_str(), m_dir.File("master").c_str());
    // Lower-case data and master file names must still be found.
    ASSERT_EQ(Read(-1, 800), kQuoteOk);
    EXPECT_EQ(m_series.rowCount, 3);
}

}  // namespace
