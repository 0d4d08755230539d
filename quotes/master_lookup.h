#pragma once

#include <string>
#include <string_view>

#include "quotes/master_format.h"
#include "quotes/status.h"
#include "quotes/xmaster.h"

// Finds the MASTER entry of a security by symbol or name, ignoring letter case.
//
// The lookup walks a tree of quote directories depth-first: every entry of a level's MASTER is
// compared before any of its subdirectories (entries marked "<DIR>") is searched, and
// subdirectories are searched in the order they are listed, each one completely before the next.
// The first match wins. `directory` may be given with or without its trailing '/'; empty means the
// current directory.
//
// On success (kQuoteOk) `record` holds the entry with its two dates converted to IEEE singles and
// `foundDirectory` the directory text of the MASTER that holds it (ending in '/' unless it was
// given empty). Returns kQuoteFileNotFound when nothing matches (also when the top-level MASTER is
// missing or has no header), kQuoteFileRead when a MASTER ends early while its subdirectory entries
// are read again.
//
// Hostile trees cannot run the walk away: it descends at most kMaxLookupDepth levels, keeps paths
// below kMaxLookupPath characters, never enters a directory already on the current path, and skips
// subdirectory names that are empty, "." or "..", or hold '/', '\' or control bytes.
QuoteStatus FindMasterRecord(const std::string& directory, const std::string& key,
                             MasterRecord& record, std::string& foundDirectory);

// Where a security was found: a MASTER entry, or an XMASTER record whose data is in F<n>.MWD.
struct SecurityLocation {
    std::string directory;  // of the MASTER (and XMASTER) that holds it; ends in '/' unless empty
    bool extended = false;  // an XMASTER record
    // The MASTER entry with its dates as IEEE singles; for an XMASTER record, one made from it.
    MasterRecord master;
    XmasterRecord xmaster;  // when extended
};

// The lookup of FindMasterRecord that also searches each level's XMASTER, after the level's MASTER
// entries and before its subdirectories: the first record whose symbol or name equals the key
// (without regard to ASCII letter case) matches.
QuoteStatus FindSecurity(const std::string& directory, const std::string& key,
                         SecurityLocation& found);

// Where the security of one entry is: what FindSecurity gives when it finds that very entry, the
// MASTER entry of `directory` (with its dates as IEEE singles) or the XMASTER record. A table row
// read through its own entry reads its own file, never that of another row of its symbol.
SecurityLocation LocationOfEntry(const std::string& directory, const MasterRecord& entry);
SecurityLocation LocationOfEntry(const std::string& directory, const XmasterRecord& record);

// A MASTER entry standing for an XMASTER record: record length, field count, name and symbol
// (each cut to 16 bytes), period; file number and dates 0.
MasterRecord MasterRecordOf(const XmasterRecord& record);

inline constexpr int kMaxLookupDepth = 33;
inline constexpr std::size_t kMaxLookupPath = 4095;

// What the lookup compares with the key (without regard to ASCII letter case), as views into the
// record. The name: the 16 name bytes without trailing blanks, up to the first NUL. The symbol:
// from byte 36 up to the end of the record, the first byte that is neither a blank nor a symbol
// character (NUL, a control byte, 0x80 and up: where the table's symbol ends too), or the blank
// after as many blanks as the key holds.
std::string_view EntryName(const MasterRecord& record);
std::string_view EntrySymbolForKey(const MasterRecord& record, long blanksInKey);
long BlanksIn(std::string_view key);
