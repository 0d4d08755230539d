/*
 * Fetches EMASTER's long names and matches them to MASTER entries by position. ReadEmasterNames
 * loads at most 65536 records' worth of bytes and hands them to ParseEmasterNames. That function
 * first checks that the header count equals MASTER's and that the bytes hold that many records,
 * then takes record i+1 for entry i. SymbolAt cuts a record's symbol field at the first byte
 * IsSymbolChar rejects, which lets it be compared with the entry's table symbol.
 */
#include "quotes/emaster.h"

#include "quotes/quote_file.h"

namespace {

std::string_view SymbolAt(std::string_view record) {
    std::string_view field = record.substr(kEmasterSymbolOffset, kEmasterSymbolSize);
    std::size_t length = 0;
    while (length < field.size() && IsSymbolChar(static_cast<unsigned char>(field[length]))) {
        ++length;
    }
    return field.substr(0, length);
}

}  // namespace

std::vector<std::string> ParseEmasterNames(std::string_view bytes, const MasterTable& master) {
    std::vector<std::string> names(master.entries.size());
    // Without a whole header the count cannot be read, and every entry keeps an empty name.
    if (bytes.size() < static_cast<std::size_t>(kEmasterRecordSize)) {
        return names;
    }
    const int count = static_cast<unsigned char>(bytes[kEmasterCountOffset]) |
                      (static_cast<unsigned char>(bytes[kEmasterCountOffset + 1]) << 8);
    // A count of 3, for example, needs the header plus 3 records: 4 * 192 = 768 bytes.
    if (count != master.headerCount ||
        bytes.size() < static_cast<std::size_t>(count + 1) * kEmasterRecordSize) {
        return names;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view record =
            bytes.substr((i + 1) * kEmasterRecordSize, kEmasterRecordSize);
        const MasterRecord& entry = master.entries[i];
        // The file number is one byte here, so it is compared with the entry's unsigned one-byte
        // number.
        if (static_cast<unsigned char>(record[kEmasterFileNumberOffset]) != entry.FileNumber() ||
            SymbolAt(record) != entry.TableSymbol()) {
            continue;
        }
        std::string_view name = record.substr(kEmasterLongNameOffset, kEmasterLongNameSize);
        name = name.substr(0, name.find('\0'));
        // The name is cut at its first NUL, then its trailing blanks go: "ACME  " gives "ACME". An
        // all-blank name gives npos + 1 = 0, which is empty.
        name = name.substr(0, name.find_last_not_of(' ') + 1);
        names[i] = std::string(name);
    }
    return names;
}

std::vector<std::string> ReadEmasterNames(const std::string& path, const MasterTable& master) {
    // One header and 65535 records at most.
    std::string bytes;
    ReadQuoteFileBytes(path, static_cast<std::size_t>(65536) * kEmasterRecordSize, bytes);
    return ParseEmasterNames(bytes, master);
}
