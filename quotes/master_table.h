#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quotes/master_format.h"
#include "quotes/quote_file.h"
#include "quotes/status.h"

// The MASTER file a table was read from, so that a later write can tell whether it is still the
// same: its identity when it was opened and a hash of every byte read.
struct MasterFileVersion {
    FileIdentity identity;
    std::uint64_t contentHash = 0;
    friend bool operator==(const MasterFileVersion&, const MasterFileVersion&) = default;
};

// A 64-bit FNV-1a hash of `size` bytes, continuing `hash` (kContentHashStart for the first bytes).
inline constexpr std::uint64_t kContentHashStart = 14695981039346656037ULL;
inline std::uint64_t HashBytes(std::uint64_t hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ULL;
    }
    return hash;
}

// The symbol table as read from one MASTER file.
//
// Trailing records made entirely of zero bytes are written by some data tools after the last
// entry: padding when the header does not count them, entries (with no symbol and no name) when
// it does. An all-zero record followed by a real entry is an entry like any other.
struct MasterTable {
    int headerCount = 0;                // the header's signed 16-bit count
    int entryCount = 0;                 // entry records present, padding excluded
    std::vector<MasterRecord> entries;  // the first kMaxTableRows of them
    bool needsRepair = false;           // some entry would gain a symbol from the repair
    MasterFileVersion version;          // of the file read, when it could be read in full
    // Why the file is not a usable MASTER file, naming it ("/q/MASTER is not a quote directory's
    // MASTER file (0 bytes)"); empty when the header's count and the entries agree.
    std::string problem;

    bool Consistent() const { return problem.empty(); }
};

// The symbol table holds at most this many rows; further entries are counted but not kept.
inline constexpr int kMaxTableRows = 255;
// A MASTER file with more records than this is not a directory file.
inline constexpr long kMaxMasterRecords = 1L << 20;

// Reads `path`. Returns kQuoteFileOpen when it cannot be opened (or is not a regular file),
// kQuoteFileRead when the header is short or the file is too large to be a MASTER file, kQuoteOk
// otherwise (`problem` then says whether the count and the entries agree).
QuoteStatus ReadMasterTable(const std::string& path, MasterTable& table);

// The symbol of a table row: bytes 36-51 up to the first byte outside 0x21..0x7F; when that is
// empty, the name cut the same way (the symbol the repair gives the entry).
std::string TableSymbol(const MasterRecord& record);
// The 16 name bytes as stored, blanks kept (up to a NUL, as C text).
std::string TableName(const MasterRecord& record);
// The stored symbol is empty but the name would give one.
bool EntryNeedsRepair(const MasterRecord& record);
