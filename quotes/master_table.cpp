#include "quotes/master_table.h"

#include <algorithm>
#include <cstring>

#include "quotes/quote_file.h"

namespace {

std::string SymbolText(const unsigned char* bytes, int size) {
    int length = 0;
    while (length < size && IsSymbolChar(bytes[length])) {
        ++length;
    }
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

std::string StoredSymbol(const MasterRecord& record) {
    return SymbolText(record.bytes.data() + kSymbolOffset, kSymbolSize);
}

std::string NameSymbol(const MasterRecord& record) {
    return SymbolText(record.bytes.data() + kNameOffset, kNameSize);
}

}  // namespace

std::string TableSymbol(const MasterRecord& record) {
    std::string symbol = StoredSymbol(record);
    return symbol.empty() ? NameSymbol(record) : symbol;
}

std::string TableName(const MasterRecord& record) {
    const char* name = reinterpret_cast<const char*>(record.bytes.data() + kNameOffset);
    return std::string(name, strnlen(name, kNameSize));
}

bool EntryNeedsRepair(const MasterRecord& record) {
    return StoredSymbol(record).empty() && !NameSymbol(record).empty();
}

QuoteStatus ReadMasterTable(const std::string& path, MasterTable& table) {
    table = MasterTable{};
    QuoteFile file = OpenQuoteFile(path);
    if (!file) {
        return kQuoteFileOpen;
    }
    unsigned char header[kMasterRecordSize];
    if (std::fread(header, kMasterRecordSize, 1, file.get()) != 1) {
        return kQuoteFileRead;
    }
    table.headerCount = MasterHeaderCount(header);

    long recordsRead = 0;
    MasterRecord record;
    while (std::fread(record.bytes.data(), kMasterRecordSize, 1, file.get()) == 1) {
        if (++recordsRead > kMaxMasterRecords) {
            return kQuoteFileRead;
        }
        if (record.IsAllZero()) {
            continue;  // padding unless a real entry follows
        }
        // Zero records before this one were entries after all.
        const long index = recordsRead - 1;
        const MasterRecord zero;
        while (static_cast<long>(table.entries.size()) < std::min<long>(index, kMaxTableRows)) {
            table.entries.push_back(zero);
        }
        if (index < kMaxTableRows) {
            table.entries.push_back(record);
        }
        table.entryCount = static_cast<int>(index + 1);
        table.needsRepair = table.needsRepair || EntryNeedsRepair(record);
    }
    return kQuoteOk;
}
