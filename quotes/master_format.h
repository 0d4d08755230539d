#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "quotes/format.h"

// One entry of the MASTER directory file (see quotes/format.h).

// One 53-byte entry record of MASTER, kept as stored.
struct MasterRecord {
    std::array<unsigned char, kMasterRecordSize> bytes{};

    int FileNumber() const { return bytes[kFileNumberOffset]; }
    int RecordLength() const { return static_cast<std::int8_t>(bytes[kRecordLengthOffset]); }
    int FieldCount() const { return static_cast<std::int8_t>(bytes[kFieldCountOffset]); }
    // An entry whose name holds "<DIR>" at record offsets 18-22 and does not begin with a blank.
    bool IsSubdirectory() const;
    // The first 8 name bytes without the blanks or NUL bytes that pad them.
    std::string SubdirectoryName() const;
    // The symbol field up to its first byte outside 0x21..0x7F, and the name cut the same way
    // (the symbol the empty-symbol repair gives the entry).
    std::string_view StoredSymbol() const;
    std::string_view NameSymbol() const;
    // The symbol the symbol table shows: the stored one, or the name's when that is empty.
    std::string_view TableSymbol() const;
    // The two dates as IEEE singles; valid in records returned by FindMasterRecord.
    float FirstDate() const;
    float LastDate() const;
    bool IsAllZero() const;
};

// The signed 16-bit entry count of a header record.
int MasterHeaderCount(const unsigned char* header);
