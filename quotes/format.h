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

// ---- EMASTER: a 192-byte header, then one 192-byte record per MASTER entry, in MASTER's order,
// with the long name of the security.

inline constexpr int kEmasterRecordSize = 192;
inline constexpr int kEmasterCountOffset = 0;       // header: 16-bit count of the records
inline constexpr int kEmasterFileNumberOffset = 2;  // record: the MASTER entry's file number
inline constexpr int kEmasterFieldCountOffset = 6;
inline constexpr int kEmasterFieldSetOffset = 7;
inline constexpr int kEmasterSymbolOffset = 11;  // NUL or blank padded
inline constexpr int kEmasterSymbolSize = 14;
inline constexpr int kEmasterPeriodOffset = 60;
inline constexpr int kEmasterLongNameOffset = 139;  // NUL padded
inline constexpr int kEmasterLongNameSize = 52;

// ---- XMASTER: securities 256 and up, whose data is in F<n>.MWD. A 150-byte header, then one
// 150-byte record per security.

inline constexpr int kXmasterRecordSize = 150;
inline constexpr unsigned char kXmasterMagic[4] = {0x5D, 0xFE, 'X', 'M'};  // header bytes 0-3
inline constexpr int kXmasterCountOffset = 10;             // header: 16-bit count of the records
inline constexpr int kXmasterCountCopyOffset = 14;         // the same count again
inline constexpr int kXmasterNextNumberOffset = 18;        // the next free file number
inline constexpr unsigned char kXmasterRecordMark = 0x01;  // record byte 0
inline constexpr int kXmasterSymbolOffset = 1;             // up to the first NUL
inline constexpr int kXmasterSymbolSize = 15;
inline constexpr int kXmasterNameOffset = 16;  // up to the first NUL; later bytes are other fields
inline constexpr int kXmasterNameSize = 45;
inline constexpr int kXmasterPeriodOffset = 62;
inline constexpr int kXmasterMinutesOffset = 63;     // 16-bit, minutes per bar for intraday
inline constexpr int kXmasterFileNumberOffset = 65;  // 16-bit, 256 and up
inline constexpr int kXmasterFieldSetOffset = 70;
inline constexpr int kFirstXmasterFileNumber = 256;

// A field set (EMASTER byte 7, XMASTER byte 70): one bit per field present. The fields present
// are stored in the order DATE, TIME, OPEN, HIGH, LOW, CLOSE, VOL, OI.
enum FieldSetBit : unsigned {
    kFieldSetDate = 1u << 0,
    kFieldSetHigh = 1u << 1,
    kFieldSetLow = 1u << 2,
    kFieldSetClose = 1u << 3,
    kFieldSetVolume = 1u << 4,
    kFieldSetOpen = 1u << 5,
    kFieldSetOpenInterest = 1u << 6,
    kFieldSetTime = 1u << 7,
};

// The period of a security (MASTER byte 33, EMASTER byte 60, XMASTER byte 62).
inline constexpr char kPeriodDaily = 'D';
inline constexpr char kPeriodIntraday = 'I';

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

// An intraday record (period 'I') holds TIME right after DATE: its layout is the daily layout of a
// record one field shorter with TIME inserted second (28 bytes: DATE TIME OPEN HIGH LOW CLOSE VOL;
// 32 bytes: DATE TIME OPEN HIGH LOW CLOSE VOL OI).
inline constexpr int kIntradayTimePosition = 2;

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
