#pragma once

#include <array>
#include <cstdint>

// The layouts of the files of a MetaStock / CompuTrac quote directory, in one place: the reader,
// the writer in tools/ and the tests take every size and offset from here. Offsets are 0-based;
// integers are little-endian.

// ---- MASTER: 53-byte records and no other framing. Record 0 is the header, records 1..n are the
// entries, one per security or subdirectory.

inline constexpr int kMasterRecordSize = 53;

// Header record.
inline constexpr int kMasterCountOffset = 0;       // signed 16-bit count of the entries
inline constexpr int kMasterLastNumberOffset = 2;  // data tools keep the highest file number here

// Entry record.
inline constexpr int kFileNumberOffset = 0;    // unsigned, names F<n>.DAT and F<n>.DOP
inline constexpr int kRecordLengthOffset = 3;  // signed, bytes per data record
inline constexpr int kFieldCountOffset = 4;    // signed, 4-byte fields per data record
inline constexpr int kNameOffset = 7;          // 16 bytes, blank padded, no terminator
inline constexpr int kNameSize = 16;
inline constexpr int kDirectoryMarkOffset = 18;  // "<DIR>" inside the name marks a subdirectory
inline constexpr int kFirstDateOffset = 25;      // MBF YYMMDD (IEEE once looked up)
inline constexpr int kLastDateOffset = 29;
inline constexpr int kPeriodOffset = 33;  // 'D' daily, 'W', 'M', 'I' intraday
inline constexpr int kSymbolOffset = 36;  // 16 bytes of symbol text
inline constexpr int kSymbolSize = 16;
// A subdirectory's name is the first 8 bytes of the name field, trailing blanks removed.
inline constexpr int kSubdirectoryNameSize = 8;

// The file offset of byte `offset` of entry `entry` (1 for the first entry, 0 for the header).
constexpr long MasterOffset(int entry, int offset = 0) {
    return static_cast<long>(entry) * kMasterRecordSize + offset;
}

// Symbol text ends at the first byte outside 0x21..0x7F (blank, control byte or 0x80 and up).
constexpr bool IsSymbolChar(unsigned char c) {
    return c >= 0x21 && c <= 0x7F;
}

// ---- Data files F<n>.DAT: fixed-length records of 4-byte MBF fields. Record 1 is the header,
// records 2..N the data records, oldest first.

inline constexpr int kFieldSize = 4;
// Header: the 1-based number N of the last record, header included, unsigned 16-bit.
inline constexpr int kDataLastRecordOffset = 2;
inline constexpr int kDataHeaderReadSize = 4;  // the bytes of the header the reader needs

// ---- Field roles. A record holds some of them, in a layout the .DOP file or the record length
// gives.

enum FieldRole {
    kDateField,
    kTimeField,
    kOpenField,
    kHighField,
    kLowField,
    kCloseField,
    kVolumeField,
    kOpenInterestField,
    kFieldRoleCount
};

// The role names of .DOP files, in role order. A .DOP line names its role by any text that begins
// with one of these (VOLUME is VOL, OPENINT is OPEN).
inline constexpr std::array<const char*, kFieldRoleCount> kFieldRoleNames = {
    "DATE", "TIME", "OPEN", "HIGH", "LOW", "CLOSE", "VOL", "OI"};

// The layouts that a record length gives without a .DOP file.
struct FixedRecordLayout {
    int recordLength;
    int fieldCount;
    std::array<FieldRole, 7> roles;  // the first fieldCount are the fields in record order
};

inline constexpr FixedRecordLayout kFixedRecordLayouts[] = {
    {8, 2, {kDateField, kCloseField}},
    {12, 3, {kDateField, kCloseField, kVolumeField}},
    {16, 4, {kDateField, kHighField, kLowField, kCloseField}},
    {24, 6, {kDateField, kOpenField, kHighField, kLowField, kCloseField, kVolumeField}},
    {28,
     7,
     {kDateField, kOpenField, kHighField, kLowField, kCloseField, kVolumeField,
      kOpenInterestField}},
};

// 20-byte records come in two shapes; the oldest data record tells which (fields 2 and 5,
// 1-based: see ReadFieldLayout).
inline constexpr int kTwentyByteRecord = 20;
inline constexpr FixedRecordLayout kTwentyByteWithVolume = {
    20, 5, {kDateField, kHighField, kLowField, kCloseField, kVolumeField}};
inline constexpr FixedRecordLayout kTwentyByteWithOpen = {
    20, 5, {kDateField, kOpenField, kHighField, kLowField, kCloseField}};
inline constexpr int kTwentyByteOpenField = 2;
inline constexpr int kTwentyByteCloseOrVolumeField = 5;

// ---- The description block a series read fills: the MASTER entry as looked up (dates IEEE),
// then the eight layout positions, the eight second numbers and the eight first numbers of the
// field layout, 16-bit each in role order.

inline constexpr int kDescriptionPositionsOffset = kMasterRecordSize;
inline constexpr int kDescriptionSecondNumbersOffset = kDescriptionPositionsOffset + 2 * 8;
inline constexpr int kDescriptionFirstNumbersOffset = kDescriptionSecondNumbersOffset + 2 * 8;
inline constexpr int kDescriptionSize = kDescriptionFirstNumbersOffset + 2 * 8;  // 101
static_assert(kDescriptionSize == 101);
