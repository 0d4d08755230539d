/*
 * Reads one MASTER file into a MasterTable, hashing every byte read (header, whole records and any
 * trailing partial record) so that the resulting MasterFileVersion can later be compared with the
 * file on disk. All-zero records are held back and become entries only when a real entry follows
 * them or when the header's count reaches them. At most kMaxTableRows rows are kept, while
 * entryCount counts every entry. The small helpers give a row's name, its symbol, and whether the
 * repair would change it.
 */
#include "quotes/master_table.h"

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

#include "quotes/quote_file.h"

std::string TableSymbol(const MasterRecord& record) {
    return std::string(record.TableSymbol());
}

std::string TableName(const MasterRecord& record) {
    const char* name = reinterpret_cast<const char*>(record.bytes.data() + kNameOffset);
    // strnlen stops at the first NUL or after the 16 name bytes; blanks are kept.
    return std::string(name, strnlen(name, kNameSize));
}

bool EntryNeedsRepair(const MasterRecord& record) {
    return record.StoredSymbol().empty() && !record.NameSymbol().empty();
}

namespace {

std::string NotAMasterFile(const std::string& path, const std::string& why) {
    return path + " is not a quote directory's MASTER file (" + why + ")";
}

std::string SizeOf(std::FILE* file) {
    struct stat info;
    if (::fstat(::fileno(file), &info) != 0) {
        return "unreadable";
    }
    const long long size = info.st_size;
    // Used in the problem text; a one-byte file reads "1 byte".
    return std::to_string(size) + (size == 1 ? " byte" : " bytes");
}

// Entries for the zero records before `count`: all of them are entries.
void TakeZeroRecordsUpTo(MasterTable& table, long count) {
    const MasterRecord zero;
    // With 2 rows and count 5, three zero records are appended; rows never exceed kMaxTableRows.
    while (static_cast<long>(table.entries.size()) < std::min<long>(count, kMaxTableRows)) {
        table.entries.push_back(zero);
    }
}

}  // namespace

QuoteStatus ReadMasterTable(const std::string& path, MasterTable& table) {
    // Resets the table so that an early return leaves no data from a previous read.
    table = MasterTable{};
    QuoteFile file = OpenQuoteFile(path);
    if (!file) {
        return kQuoteFileOpen;
    }
    const FileIdentity identity = IdentityOf(file.get());
    unsigned char header[kMasterRecordSize];
    if (std::fread(header, kMasterRecordSize, 1, file.get()) != 1) {
        table.problem = NotAMasterFile(path, SizeOf(file.get()));
        return kQuoteFileRead;
    }
    table.headerCount = MasterHeaderCount(header);
    std::uint64_t hash = HashBytes(kContentHashStart, header, kMasterRecordSize);

    long recordsRead = 0;
    MasterRecord record;
    for (;;) {
        // Reads byte-wise so that a partial trailing record's bytes are still counted by `got` and
        // hashed.
        const std::size_t got = std::fread(record.bytes.data(), 1, kMasterRecordSize, file.get());
        hash = HashBytes(hash, record.bytes.data(), got);
        if (got < static_cast<std::size_t>(kMasterRecordSize)) {
            break;  // the end, or bytes after the last whole record
        }
        // recordsRead excludes the header, so a file with more than kMaxMasterRecords entries is
        // rejected.
        if (++recordsRead > kMaxMasterRecords) {
            table.problem = NotAMasterFile(path, SizeOf(file.get()));
            return kQuoteFileRead;
        }
        if (record.IsAllZero()) {
            continue;  // padding unless a real entry follows or the header counts it
        }
        const long index = recordsRead - 1;
        // A pending zero record before this one becomes an entry: when record 1 is all zero and
        // record 2 is real, index 1 first pushes a zero row for index 0.
        TakeZeroRecordsUpTo(table, index);
        if (index < kMaxTableRows) {
            table.entries.push_back(record);
        }
        table.entryCount = static_cast<int>(index + 1);
        table.needsRepair = table.needsRepair || EntryNeedsRepair(record);
    }
    // With a header count of 5 and 3 real records followed by 2 zero ones, recordsRead is 5, so
    // the trailing zeros count and entryCount becomes 5.
    if (table.headerCount > table.entryCount && table.headerCount <= recordsRead) {
        TakeZeroRecordsUpTo(table, table.headerCount);
        table.entryCount = table.headerCount;
    }
    // The version is set only when the file read without error.
    if (!std::ferror(file.get())) {
        table.version = {identity, hash};
    }
    if (table.entryCount != table.headerCount) {
        table.problem =
            NotAMasterFile(path, "its header counts " + std::to_string(table.headerCount) +
                                     " entries, it holds " + std::to_string(table.entryCount));
    }
    // Returns kQuoteOk even when the count and the entries disagree; `problem` tells the caller.
    return kQuoteOk;
}
