#pragma once

#include <memory>
#include <string>
#include <vector>

#include "quotes/field_layout.h"
#include "quotes/master_format.h"

// Writes quote directories: MASTER, F<n>.DAT in MBF and optional F<n>.DOP files, with
// subdirectories; EMASTER with long names; XMASTER with its F<n>.MWD files. Tests build every
// fixture with it; the build makes the sample directory with it.

struct QuoteBar {
    int year = 2000;  // full year
    int month = 1;
    int day = 1;
    int time = 0;  // HHMMSS
    float open = 0.0f;
    float high = 0.0f;
    float low = 0.0f;
    float close = 0.0f;
    float volume = 0.0f;
    float openInterest = 0.0f;
};

// The YYMMDD number a data file stores for a date (year - 1900 as YY, so 2000 is 100).
float StoredDate(int year, int month, int day);

// The field order that a record length implies without a .DOP file (20 bytes: with open when
// `twentyWithOpen`, else with volume).
std::vector<FieldRole> DefaultFieldOrder(int recordLength, bool twentyWithOpen = false);

// A 53-byte MASTER entry. `name` and `symbol` are blank padded (or cut) to 16 bytes.
MasterRecord MakeMasterEntry(int fileNumber, int recordLength, int fieldCount,
                             const std::string& name, const std::string& symbol,
                             float firstDate = 0.0f, float lastDate = 0.0f);
// A "<DIR>" entry for subdirectory `name` (at most 8 characters), with an optional symbol.
MasterRecord MakeSubdirectoryEntry(const std::string& name, const std::string& symbol = "");

// The bytes of a MASTER file with the given header count.
std::string EncodeMaster(const std::vector<MasterRecord>& entries, int headerCount);
std::string EncodeMaster(const std::vector<MasterRecord>& entries);

// The bytes of a data file: a header whose bytes 2-3 hold `lastRecordNumber` (by default the
// number of records, header included), then one record per bar with `fields` in order, each
// record `recordLength` bytes (zero padded).
std::string EncodeDataFile(const std::vector<QuoteBar>& bars, const std::vector<FieldRole>& fields,
                           int recordLength, int lastRecordNumber = -1);
// A .DOP file naming `fields` in order.
std::string EncodeDop(const std::vector<FieldRole>& fields);

// The field set (EMASTER byte 7, XMASTER byte 70) of the fields a record holds.
unsigned FieldSetOf(const std::vector<FieldRole>& fields);

// An EMASTER file: one record per MASTER entry, repeating its file number, field count and set,
// symbol and period, with `longNames[i]` (up to 52 characters) for entry i.
std::string EncodeEmaster(const std::vector<MasterRecord>& entries,
                          const std::vector<std::string>& longNames);

// One XMASTER record, and an XMASTER file of records with the header's count.
struct XmasterSpec {
    std::string symbol;  // up to 15 characters
    std::string name;    // up to 45
    char period = kPeriodDaily;
    int fileNumber = kFirstXmasterFileNumber;
    unsigned fieldSet = 0;
};
std::string EncodeXmasterRecord(const XmasterSpec& record);
std::string EncodeXmaster(const std::vector<XmasterSpec>& records);

// Writes `bytes` to `path`, creating or truncating it; throws std::runtime_error on failure.
void WriteFileBytes(const std::string& path, const std::string& bytes);

struct WrittenSecurity {
    std::string symbol;
    std::string name;
    int recordLength = 28;
    std::vector<QuoteBar> bars;
    bool writeDop = false;
    // Field order; empty means DefaultFieldOrder(recordLength, twentyWithOpen).
    std::vector<FieldRole> fields;
    bool twentyWithOpen = false;
    char period = kPeriodDaily;  // 'I': intraday, TIME second in the record
    std::string longName;        // for EMASTER, which is written when any security has one
};

// A quote directory in memory, written with Write(). Entries keep the order they were added in.
class QuoteDirectoryWriter {
public:
    // Adds a security with the next free file number; returns that number.
    int AddSecurity(const WrittenSecurity& security);
    // Adds a security to XMASTER, with the next free number from 256 on and its data in
    // F<n>.MWD; the layout comes from the fields (the record length is 4 bytes a field).
    int AddExtendedSecurity(const WrittenSecurity& security);
    // Adds a "<DIR>" entry and returns the writer of that subdirectory.
    QuoteDirectoryWriter& AddSubdirectory(const std::string& name, const std::string& symbol = "");

    // Writes MASTER and every file below `directory` (which must exist; subdirectories are
    // created).
    void Write(const std::string& directory) const;

private:
    struct Entry {
        MasterRecord record;
        WrittenSecurity security;
        int fileNumber = 0;
        int child = -1;  // index into m_children for subdirectories
    };
    std::vector<Entry> m_entries;
    std::vector<Entry> m_extended;
    int m_nextExtendedNumber = kFirstXmasterFileNumber;
    std::vector<std::unique_ptr<QuoteDirectoryWriter>> m_children;
    int m_nextFileNumber = 1;
};
