#pragma once

#include <array>
#include <cstdint>
#include <string>

// The MASTER directory file: 53-byte records with no other framing, little-endian integers.
// Record 0 is the header (bytes 0-1: signed count of entry records); records 1..n are entries,
// one per security or subdirectory.

inline constexpr int kMasterRecordSize = 53;

// Offsets within an entry record.
inline constexpr int kFileNumberOffset = 0;    // unsigned, names F<n>.DAT and F<n>.DOP
inline constexpr int kRecordLengthOffset = 3;  // signed, bytes per data record
inline constexpr int kFieldCountOffset = 4;    // signed, 4-byte fields per data record
inline constexpr int kNameOffset = 7;          // 16 bytes, blank padded, no terminator
inline constexpr int kNameSize = 16;
inline constexpr int kDirectoryMarkOffset = 18;  // "<DIR>" inside the name marks a subdirectory
inline constexpr int kFirstDateOffset = 25;      // MBF YYMMDD (IEEE once looked up)
inline constexpr int kLastDateOffset = 29;
inline constexpr int kSymbolOffset = 36;  // 16 bytes of symbol text
inline constexpr int kSymbolSize = 16;
// A subdirectory's name is the first 8 bytes of the name field, trailing blanks removed.
inline constexpr int kSubdirectoryNameSize = 8;

// Symbol text ends at the first byte outside 0x21..0x7F (blank, control byte or 0x80 and up).
inline bool IsSymbolChar(unsigned char c) {
    return c >= 0x21 && c <= 0x7F;
}

// One 53-byte entry record of MASTER, kept as stored.
struct MasterRecord {
    std::array<unsigned char, kMasterRecordSize> bytes{};

    int FileNumber() const { return bytes[kFileNumberOffset]; }
    int RecordLength() const { return static_cast<std::int8_t>(bytes[kRecordLengthOffset]); }
    int FieldCount() const { return static_cast<std::int8_t>(bytes[kFieldCountOffset]); }
    // An entry whose name holds "<DIR>" at record offsets 18-22 and does not begin with a blank.
    bool IsSubdirectory() const;
    std::string SubdirectoryName() const;
    // The two dates as IEEE singles; valid in records returned by FindMasterRecord.
    float FirstDate() const;
    float LastDate() const;
    bool IsAllZero() const;
};

// The signed 16-bit entry count of a header record.
int MasterHeaderCount(const unsigned char* header);
