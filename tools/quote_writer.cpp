/*
 * Builds the binary files of a quote directory for tests and sample data: MASTER and data files,
 * with optional EMASTER, XMASTER, .DOP and .MWD files. Callers queue entries on a
 * QuoteDirectoryWriter through AddSecurity, AddExtendedSecurity or AddSubdirectory, and each entry
 * takes the next file number of its sequence. Write then encodes every queued entry under one
 * directory and recurses into child writers for subdirectories. The Encode functions can also be
 * called alone to craft single files. Numbers are stored as little-endian 16-bit words or as MBF
 * floats.
 */
#include "tools/quote_writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "quotes/mbf.h"

namespace {

// Cuts the text at size and pads the rest of the field with spaces, so an empty text gives all
// spaces.
void PutPadded(MasterRecord& record, int offset, const std::string& text, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        record.bytes[static_cast<std::size_t>(offset) + i] =
            static_cast<unsigned char>(i < text.size() ? text[i] : ' ');
    }
}

// Only the low 16 bits of value are stored, low byte first.
void PutUint16(std::string& out, std::size_t offset, int value) {
    out[offset] = static_cast<char>(value & 0xFF);
    out[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void PutMbf(std::string& out, std::size_t offset, float value) {
    IeeeToMbf(value, &out[offset]);
}

// Maps a field role to the value the bar stores for it: dates go through StoredDate, and times
// become a float of bar.time.
float FieldValue(const QuoteBar& bar, FieldRole role) {
    switch (role) {
        case kDateField:
            return StoredDate(bar.year, bar.month, bar.day);
        case kTimeField:
            return static_cast<float>(bar.time);
        case kOpenField:
            return bar.open;
        case kHighField:
            return bar.high;
        case kLowField:
            return bar.low;
        case kCloseField:
            return bar.close;
        case kVolumeField:
            return bar.volume;
        case kOpenInterestField:
            return bar.openInterest;
        case kFieldRoleCount:
            break;
    }
    return 0.0f;
}

}  // namespace

// The date becomes (year - 1900) * 10000 + month * 100 + day, so 2001-01-05 is 1010105.
float StoredDate(int year, int month, int day) {
    // Wide arithmetic: fixtures store years no calendar has, to show the reader copes with them.
    return static_cast<float>((static_cast<double>(year) - 1900.0) * 10000.0 + month * 100.0 + day);
}

// Twenty-byte records have two layouts, chosen by twentyWithOpen. Any other length takes the first
// fixed layout of that length, and an unknown length falls back to the last table entry.
std::vector<FieldRole> DefaultFieldOrder(int recordLength, bool twentyWithOpen) {
    auto order = [](const FixedRecordLayout& fixed) {
        return std::vector<FieldRole>(fixed.roles.begin(), fixed.roles.begin() + fixed.fieldCount);
    };
    if (recordLength == kTwentyByteRecord) {
        return order(twentyWithOpen ? kTwentyByteWithOpen : kTwentyByteWithVolume);
    }
    for (const FixedRecordLayout& fixed : kFixedRecordLayouts) {
        if (fixed.recordLength == recordLength) {
            return order(fixed);
        }
    }
    return order(kFixedRecordLayouts[std::size(kFixedRecordLayouts) - 1]);  // all seven fields
}

// The file number, record length and field count are cut to one byte each, and AddSecurity later
// overwrites the period byte with the security's own period.
MasterRecord MakeMasterEntry(int fileNumber, int recordLength, int fieldCount,
                             const std::string& name, const std::string& symbol, float firstDate,
                             float lastDate) {
    MasterRecord record;
    record.bytes[kFileNumberOffset] = static_cast<unsigned char>(fileNumber);
    record.bytes[kRecordLengthOffset] = static_cast<unsigned char>(recordLength);
    record.bytes[kFieldCountOffset] = static_cast<unsigned char>(fieldCount);
    PutPadded(record, kNameOffset, name, kNameSize);
    IeeeToMbf(firstDate, record.bytes.data() + kFirstDateOffset);
    IeeeToMbf(lastDate, record.bytes.data() + kLastDateOffset);
    PutPadded(record, kSymbolOffset, symbol, kSymbolSize);
    record.bytes[kPeriodOffset] = kPeriodDaily;  // as data tools write it
    return record;
}

// A subdirectory entry has zero file number, length and field count, a name of at most 8
// characters and the <DIR> mark. Its dates are left at MakeMasterEntry's defaults.
MasterRecord MakeSubdirectoryEntry(const std::string& name, const std::string& symbol) {
    MasterRecord record = MakeMasterEntry(0, 0, 0, name.substr(0, 8), symbol);
    std::memcpy(record.bytes.data() + kDirectoryMarkOffset, "<DIR>", 5);
    return record;
}

// Record 0 is the header: it gets headerCount and, at kMasterLastNumberOffset, the entry count.
// Entry i goes to MasterOffset(i + 1). headerCount is passed separately, so a test can write a
// header that disagrees with the records.
std::string EncodeMaster(const std::vector<MasterRecord>& entries, int headerCount) {
    std::string out(static_cast<std::size_t>(kMasterRecordSize) * (entries.size() + 1), '\0');
    PutUint16(out, kMasterCountOffset, headerCount);
    PutUint16(out, kMasterLastNumberOffset, static_cast<int>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::memcpy(&out[static_cast<std::size_t>(MasterOffset(static_cast<int>(i) + 1))],
                    entries[i].bytes.data(), kMasterRecordSize);
    }
    return out;
}

std::string EncodeMaster(const std::vector<MasterRecord>& entries) {
    return EncodeMaster(entries, static_cast<int>(entries.size()));
}

// Record 0 is the header. A negative lastRecordNumber becomes the bar count plus one, so 4 bars
// give 5.
std::string EncodeDataFile(const std::vector<QuoteBar>& bars, const std::vector<FieldRole>& fields,
                           int recordLength, int lastRecordNumber) {
    const auto length = static_cast<std::size_t>(recordLength);
    std::string out(length * (bars.size() + 1), '\0');
    if (lastRecordNumber < 0) {
        lastRecordNumber = static_cast<int>(bars.size()) + 1;
    }
    PutUint16(out, kDataLastRecordOffset, lastRecordNumber);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // Only fields that fit wholly inside the record are written, so roles past recordLength
        // are dropped and the unused bytes stay zero.
        for (std::size_t f = 0; f < fields.size() && kFieldSize * (f + 1) <= length; ++f) {
            PutMbf(out, (i + 1) * length + kFieldSize * f, FieldValue(bars[i], fields[f]));
        }
    }
    return out;
}

// One CR LF line per field: the quoted role name, then 6,0 for date and time or 8,2 for the other
// fields.
std::string EncodeDop(const std::vector<FieldRole>& fields) {
    std::string out;
    for (FieldRole role : fields) {
        const bool isDateOrTime = role == kDateField || role == kTimeField;
        out += "\"" + std::string(kFieldRoleNames[role]) + "\"," + (isDateOrTime ? "6,0" : "8,2") +
               "\r\n";
    }
    return out;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        throw std::runtime_error("cannot create " + path);
    }
    // The file is closed before the check, so a short write and a failing close both throw without
    // leaving the file open.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !ok) {
        throw std::runtime_error("cannot write " + path);
    }
}

// kBits is indexed by FieldRole, so its order must follow the enum from kDateField to
// kOpenInterestField.
unsigned FieldSetOf(const std::vector<FieldRole>& fields) {
    constexpr unsigned kBits[kFieldRoleCount] = {
        kFieldSetDate, kFieldSetTime,  kFieldSetOpen,   kFieldSetHigh,
        kFieldSetLow,  kFieldSetClose, kFieldSetVolume, kFieldSetOpenInterest};
    unsigned set = 0;
    for (FieldRole role : fields) {
        set |= kBits[role];
    }
    return set;
}

// Record 0 holds the entry count. Each later record copies the file number, field count, symbol
// and period of its MASTER record and adds the long name, each cut to its field size; entries
// beyond longNames get no name.
std::string EncodeEmaster(const std::vector<MasterRecord>& entries,
                          const std::vector<std::string>& longNames) {
    std::string out(static_cast<std::size_t>(kEmasterRecordSize) * (entries.size() + 1), '\0');
    PutUint16(out, kEmasterCountOffset, static_cast<int>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const MasterRecord& entry = entries[i];
        char* record = &out[(i + 1) * kEmasterRecordSize];
        record[kEmasterFileNumberOffset] = static_cast<char>(entry.FileNumber());
        record[kEmasterFieldCountOffset] = static_cast<char>(entry.FieldCount());
        const std::string_view symbol = entry.TableSymbol();
        symbol.copy(record + kEmasterSymbolOffset,
                    std::min<std::size_t>(symbol.size(), kEmasterSymbolSize));
        record[kEmasterPeriodOffset] = static_cast<char>(entry.bytes[kPeriodOffset]);
        const std::string name = i < longNames.size() ? longNames[i] : std::string();
        name.copy(record + kEmasterLongNameOffset,
                  std::min<std::size_t>(name.size(), kEmasterLongNameSize));
    }
    return out;
}

std::string EncodeXmasterRecord(const XmasterSpec& wanted) {
    std::string record(kXmasterRecordSize, '\0');
    // Each record starts with kXmasterRecordMark. Symbol and name are cut to their field widths,
    // and replace keeps the record's length fixed.
    record[0] = static_cast<char>(kXmasterRecordMark);
    record.replace(kXmasterSymbolOffset,
                   std::min<std::size_t>(wanted.symbol.size(), kXmasterSymbolSize),
                   wanted.symbol.substr(0, kXmasterSymbolSize));
    record.replace(kXmasterNameOffset, std::min<std::size_t>(wanted.name.size(), kXmasterNameSize),
                   wanted.name.substr(0, kXmasterNameSize));
    record[kXmasterPeriodOffset] = wanted.period;
    PutUint16(record, kXmasterFileNumberOffset, wanted.fileNumber);
    record[kXmasterFieldSetOffset] = static_cast<char>(wanted.fieldSet);
    return record;
}

// The header carries the magic bytes and the count twice. Its next free file number is one past
// the largest number written, but never below kFirstXmasterFileNumber.
std::string EncodeXmaster(const std::vector<XmasterSpec>& records) {
    std::string out(kXmasterRecordSize, '\0');
    std::copy(std::begin(kXmasterMagic), std::end(kXmasterMagic), out.begin());
    const int count = static_cast<int>(records.size());
    PutUint16(out, kXmasterCountOffset, count);
    PutUint16(out, kXmasterCountCopyOffset, count);
    int next = kFirstXmasterFileNumber;
    for (const XmasterSpec& record : records) {
        next = std::max(next, record.fileNumber + 1);
        out += EncodeXmasterRecord(record);
    }
    PutUint16(out, kXmasterNextNumberOffset, next);
    return out;
}

// Extended entries use their own number sequence and default to the 28-byte field order. Their
// record length is recomputed from the field count, replacing any length the caller set.
int QuoteDirectoryWriter::AddExtendedSecurity(const WrittenSecurity& security) {
    Entry entry;
    entry.security = security;
    if (entry.security.fields.empty()) {
        entry.security.fields = DefaultFieldOrder(28);
    }
    entry.security.recordLength = kFieldSize * static_cast<int>(entry.security.fields.size());
    entry.fileNumber = m_nextExtendedNumber++;
    m_extended.push_back(entry);
    return entry.fileNumber;
}

// The caller's record length is kept, and the default fields follow it. A security without bars
// gets 0 as its first and last dates.
int QuoteDirectoryWriter::AddSecurity(const WrittenSecurity& security) {
    Entry entry;
    entry.security = security;
    if (entry.security.fields.empty()) {
        entry.security.fields = DefaultFieldOrder(security.recordLength, security.twentyWithOpen);
    }
    entry.fileNumber = m_nextFileNumber++;
    float first = 0.0f, last = 0.0f;
    if (!security.bars.empty()) {
        first = StoredDate(security.bars.front().year, security.bars.front().month,
                           security.bars.front().day);
        last = StoredDate(security.bars.back().year, security.bars.back().month,
                          security.bars.back().day);
    }
    entry.record = MakeMasterEntry(entry.fileNumber, security.recordLength,
                                   static_cast<int>(entry.security.fields.size()), security.name,
                                   security.symbol, first, last);
    entry.record.bytes[kPeriodOffset] = static_cast<unsigned char>(security.period);
    m_entries.push_back(entry);
    return entry.fileNumber;
}

// The returned child writer stays valid as more children are added, because each one is held by
// unique_ptr.
QuoteDirectoryWriter& QuoteDirectoryWriter::AddSubdirectory(const std::string& name,
                                                            const std::string& symbol) {
    Entry entry;
    entry.record = MakeSubdirectoryEntry(name, symbol);
    entry.security.name = name;
    entry.child = static_cast<int>(m_children.size());
    m_children.push_back(std::make_unique<QuoteDirectoryWriter>());
    m_entries.push_back(entry);
    return *m_children.back();
}

void QuoteDirectoryWriter::Write(const std::string& directory) const {
    // A '/' is added only when missing, and an empty directory gives an empty prefix, so paths are
    // relative to the current directory.
    const std::string prefix =
        directory.empty() || directory.back() == '/' ? directory : directory + "/";
    std::vector<MasterRecord> records;
    std::vector<std::string> longNames;
    bool anyLongName = false;
    for (const Entry& entry : m_entries) {
        records.push_back(entry.record);
        longNames.push_back(entry.security.longName);
        anyLongName = anyLongName || !entry.security.longName.empty();
        // Subdirectory entries still go into MASTER and EMASTER but write no data file of their
        // own.
        if (entry.child >= 0) {
            const std::string sub = prefix + entry.security.name;
            ::mkdir(sub.c_str(), 0755);
            m_children[static_cast<std::size_t>(entry.child)]->Write(sub);
            continue;
        }
        const std::string stem = prefix + "F" + std::to_string(entry.fileNumber);
        WriteFileBytes(stem + ".DAT", EncodeDataFile(entry.security.bars, entry.security.fields,
                                                     entry.security.recordLength));
        if (entry.security.writeDop) {
            WriteFileBytes(stem + ".DOP", EncodeDop(entry.security.fields));
        }
    }
    WriteFileBytes(prefix + "MASTER", EncodeMaster(records));
    if (anyLongName) {
        WriteFileBytes(prefix + "EMASTER", EncodeEmaster(records, longNames));
    }
    if (m_extended.empty()) {
        return;
    }
    std::vector<XmasterSpec> extended;
    for (const Entry& entry : m_extended) {
        const WrittenSecurity& security = entry.security;
        extended.push_back({security.symbol, security.name, security.period, entry.fileNumber,
                            FieldSetOf(security.fields)});
        // Extended data files use the .MWD extension with numbers from their own sequence.
        WriteFileBytes(prefix + "F" + std::to_string(entry.fileNumber) + ".MWD",
                       EncodeDataFile(security.bars, security.fields, security.recordLength));
    }
    WriteFileBytes(prefix + "XMASTER", EncodeXmaster(extended));
}
