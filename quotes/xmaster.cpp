/*
 * Parses XMASTER files into a table of securities with case-folded indexes by symbol and by name.
 * ParseXmaster first checks the length, the magic bytes and the header's count. It then reads the
 * fixed-size records that follow the header record, dropping unusable ones but keeping the rest.
 * ReadXmasterFile bounds the read by what the 16-bit count can address. CachedXmaster stats the
 * file and hands its stamp to a per-thread cache, whose loader reparses the file.
 */
#include "quotes/xmaster.h"

#include <sys/stat.h>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <ctime>
#include <unordered_set>

#include "quotes/ascii_case.h"
#include "quotes/file_cache.h"
#include "quotes/quote_file.h"

namespace {

// Little-endian: bytes 0x00 0x01 give 256. The caller must make sure offset + 1 lies within
// `bytes`.
int Uint16At(std::string_view bytes, std::size_t offset) {
    return static_cast<unsigned char>(bytes[offset]) |
           (static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

// The text of a field up to its first NUL.
std::string_view TextAt(std::string_view record, int offset, int size) {
    // The view's substr shortens a field that runs past the record's end. An offset beyond the end
    // would throw std::out_of_range.
    const std::string_view field =
        record.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
    return field.substr(0, field.find('\0'));
}

std::string SymbolOf(std::string_view text) {
    // Stops at the first byte IsSymbolChar rejects, so the symbol is never longer than the
    // NUL-trimmed field.
    std::size_t length = 0;
    while (length < text.size() && IsSymbolChar(static_cast<unsigned char>(text[length]))) {
        ++length;
    }
    return std::string(text.substr(0, length));
}

}  // namespace

int XmasterRecord::FieldCount() const {
    // Only the low eight bits count. For example, a field set of 0x3F gives 6 fields, and
    // RecordLength is then 6 * kFieldSize.
    return static_cast<int>(std::bitset<8>(fieldSet & 0xFFu).count());
}

void ParseXmaster(std::string_view bytes, XmasterTable& table) {
    // Reset first, so every early return leaves an empty table whose only content is its problem.
    table = XmasterTable{};
    // Record 0 is the header, so a file shorter than one record cannot hold it.
    if (bytes.size() < static_cast<std::size_t>(kXmasterRecordSize)) {
        table.problem = "it is " + std::to_string(bytes.size()) + " bytes long";
        return;
    }
    if (std::memcmp(bytes.data(), kXmasterMagic, sizeof kXmasterMagic) != 0) {
        table.problem = "it does not begin as an XMASTER file does";
        return;
    }
    const int count = Uint16At(bytes, kXmasterCountOffset);
    // Whole records after the header; a partial record at the end is dropped by the division.
    // Example: 3.5 records' worth of bytes give held = 2.
    const std::size_t held = bytes.size() / kXmasterRecordSize - 1;
    // A count beyond the file rejects the whole file instead of reading the records it does hold.
    if (static_cast<std::size_t>(count) > held) {
        table.problem = "its header counts " + std::to_string(count) + " securities, it holds " +
                        std::to_string(held);
        return;
    }
    std::unordered_set<int> numbers;
    int leftOut = 0;
    // Record i starts at i * kXmasterRecordSize; this stays within `bytes` because count <= held.
    for (int i = 1; i <= count; ++i) {
        const std::string_view record =
            bytes.substr(static_cast<std::size_t>(i) * kXmasterRecordSize, kXmasterRecordSize);
        XmasterRecord entry;
        entry.fileNumber = Uint16At(record, kXmasterFileNumberOffset);
        // The insert comes last in the chain, so a file number is claimed only by a record that
        // passed both other checks. A later record reusing a claimed number is left out, so the
        // first one wins.
        if (static_cast<unsigned char>(record[0]) != kXmasterRecordMark ||
            entry.fileNumber < kFirstXmasterFileNumber ||
            !numbers.insert(entry.fileNumber).second) {
            ++leftOut;
            continue;
        }
        entry.symbol = SymbolOf(TextAt(record, kXmasterSymbolOffset, kXmasterSymbolSize));
        entry.name = std::string(TextAt(record, kXmasterNameOffset, kXmasterNameSize));
        entry.period = record[kXmasterPeriodOffset];
        entry.minutes = Uint16At(record, kXmasterMinutesOffset);
        entry.fieldSet = static_cast<unsigned char>(record[kXmasterFieldSetOffset]);
        const int index = static_cast<int>(table.records.size());
        // emplace keeps an existing key, so each index keeps the first record with that symbol or
        // name. The index stored is the position in `records`, not the record number, since
        // left-out records leave no gap.
        table.bySymbol.emplace(AsciiLowered(entry.symbol), index);
        table.byName.emplace(AsciiLowered(entry.name), index);
        table.records.push_back(std::move(entry));
    }
    // The problem is set even though the remaining records were kept, so a non-empty problem does
    // not by itself mean an empty table.
    if (leftOut > 0) {
        table.problem = std::to_string(leftOut) + (leftOut == 1 ? " record was" : " records were") +
                        " left out (no record mark, or a file number below 256 or used before)";
    }
}

int XmasterTable::Find(std::string_view key) const {
    const std::string folded = AsciiLowered(key);
    const auto symbol = bySymbol.find(folded);
    const auto name = byName.find(folded);
    const int bySymbolIndex = symbol != bySymbol.end() ? symbol->second : -1;
    const int byNameIndex = name != byName.end() ? name->second : -1;
    // Worked example: if only the name matches at 3, then max(-1, 3) gives 3, and if neither
    // matches the result is -1. If the symbol matches at 5 and the name at 2, the earlier record,
    // 2, wins.
    if (bySymbolIndex < 0 || byNameIndex < 0) {
        return std::max(bySymbolIndex, byNameIndex);
    }
    return std::min(bySymbolIndex, byNameIndex);
}

void ReadXmasterFile(const std::string& path, XmasterTable& table) {
    table = XmasterTable{};
    // A header and 65535 records at most: a larger file holds nothing more the count can reach.
    std::string bytes;
    // 65536 records: the header and the 65535 records a 16-bit count can reach. When the read
    // reports failure, the table stays as reset above, with no problem.
    if (ReadQuoteFileBytes(path, static_cast<std::size_t>(65536) * kXmasterRecordSize, bytes)) {
        ParseXmaster(bytes, table);
    }
}

const XmasterTable* CachedXmaster(const std::string& directory) {
    // thread_local gives each thread its own cache, so no cached table is shared between threads.
    thread_local QuietFileCache<XmasterTable> cache(4);
    const std::string path = FindFileNoCase(directory, "XMASTER");
    struct stat info;
    // A missing path or one that names something other than a regular file yields null, before the
    // cache is consulted.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return nullptr;
    }
    // The file's stamp goes with the path to the cache. The loader returns true whatever the parse
    // found; an unusable file yields a table that is empty, with its problem set.
    return cache.Get(path, FileStamp::Of(info), [&path](XmasterTable& table) {
        ReadXmasterFile(path, table);
        return true;
    });
}
