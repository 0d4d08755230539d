#pragma once

#include <string>
#include <vector>

#include "quotes/field_layout.h"
#include "quotes/price_series.h"
#include "quotes/security_table.h"
#include "quotes/status.h"

// Data files F<n>.DAT: fixed-length records of 4-byte MBF fields, little-endian. Record 1 is the
// header, whose bytes 2-3 give N, the 1-based number of the last record (header included), read
// as an unsigned 16-bit number; records 2..N are data records, oldest first.

// The row buffer holds the record's fields in slots 1..19 (slot 0 is "no such field"), so a
// record may be at most 76 bytes and hold at most 19 fields.
inline constexpr int kMaxRecordLength = 76;
inline constexpr int kMaxFieldCount = 19;
// A read of "all records" stops after this many.
inline constexpr int kMaxRecordsPerRead = 16000;

// Reads a window of the history of the security `key` (symbol or name, found with
// FindMasterRecord below `directory`) into an allocated series.
//
// `start` is the 0-based data record to begin with, or -1 for the last `count` records; `count`
// is the number of rows wanted (at most the capacity), or negative for all. Rows are oldest
// first; a field the record lacks reads -1.0. Returns kQuoteOk (possibly with no rows), the
// lookup's status, kQuoteFileOpen (.DAT missing), kQuoteMalloc, kQuoteRecordNotFound (no data
// record at `start`, or none at all) or kQuoteNoFieldLayout (no layout for the record length, or a
// record shape beyond the row buffer: length outside 4..76 or field count outside 1..19).
//
// A data file that holds fewer records than its header says (a download cut short) is read for
// the records it holds. On failure `problem`, when given, receives the file and the reason in
// words, UTF-8 ("/q/F2.DAT: No such file or directory").
QuoteStatus ReadPriceSeries(PriceSeries& series, const std::string& directory,
                            const std::string& key, int start, int count,
                            std::string* problem = nullptr);
// The same for the security of a table row of `directory`: its own entry, never another of its
// symbol (a row without an entry is looked up by its symbol).
QuoteStatus ReadPriceSeries(PriceSeries& series, const std::string& directory,
                            const SecurityRow& security, int start, int count,
                            std::string* problem = nullptr);

// The whole history of a security: every data record of its file (a file holds at most 65,534),
// oldest first, a field the record lacks reading -1.0.
struct SecurityHistory {
    std::vector<PriceBar> records;
    std::vector<std::int32_t> seconds;  // each record's time of day to the second
    // As a series read leaves it: the MASTER entry, the field layout and the period.
    std::vector<unsigned char> description;
    std::string directory;  // where the lookup found the security's MASTER entry
    std::string key;
    std::string dataFile;
    std::optional<SecurityLocation> location;  // the entry read, as in PriceSeries
};

// Reads the whole data file of the security `key` below `directory`, with the lookups, layouts
// and failures of ReadPriceSeries (a file without data records gives no records and kQuoteOk).
QuoteStatus ReadSecurityHistory(SecurityHistory& history, const std::string& directory,
                                const std::string& key, std::string* problem = nullptr);
QuoteStatus ReadSecurityHistory(SecurityHistory& history, const std::string& directory,
                                const SecurityRow& security, std::string* problem = nullptr);

// The data file a read of the security `key` below `directory` opens (F<n>.DAT, or F<n>.MWD for
// an XMASTER record), whether or not it exists; empty when no entry has the key.
std::string SecurityDataFile(const std::string& directory, const std::string& key);
std::string SecurityDataFile(const std::string& directory, const SecurityRow& security);

// "no security KEY in DIR/MASTER", naming an XMASTER of the directory that could not be used.
std::string NoSuchSecurityProblem(const std::string& directory, const std::string& key);
