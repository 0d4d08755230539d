/*
 * Reads a MASTER entry's fields straight from its 53 stored bytes, and the entry count from the
 * header record. StoredSymbol and NameSymbol share SymbolText and differ only in field and width.
 * TableSymbol falls back to the name when the symbol field's first byte already fails
 * IsSymbolChar.
 */
#include "quotes/master_format.h"

#include <algorithm>
#include <cstring>

bool MasterRecord::IsSubdirectory() const {
    // Offsets 18-22 lie inside the 16-byte name field, which starts at 7.
    return bytes[kNameOffset] != ' ' &&
           std::memcmp(bytes.data() + kDirectoryMarkOffset, "<DIR>", 5) == 0;
}

std::string MasterRecord::SubdirectoryName() const {
    std::string name(reinterpret_cast<const char*>(bytes.data() + kNameOffset),
                     kSubdirectoryNameSize);
    // The two-character view includes the NUL; a plain " \0" literal would stop before it. An
    // all-padding name gives npos + 1 = 0 and ends up empty.
    name.erase(name.find_last_not_of(std::string_view(" \0", 2)) + 1);
    return name;
}

namespace {

std::string_view SymbolText(const unsigned char* bytes, int size) {
    int length = 0;
    while (length < size && IsSymbolChar(bytes[length])) {
        ++length;
    }
    return {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)};
}

}  // namespace

std::string_view MasterRecord::StoredSymbol() const {
    return SymbolText(bytes.data() + kSymbolOffset, kSymbolSize);
}

std::string_view MasterRecord::NameSymbol() const {
    return SymbolText(bytes.data() + kNameOffset, kNameSize);
}

std::string_view MasterRecord::TableSymbol() const {
    const std::string_view stored = StoredSymbol();
    return stored.empty() ? NameSymbol() : stored;
}

float MasterRecord::FirstDate() const {
    float value;
    // The four stored bytes become a float as they are, with no conversion.
    std::memcpy(&value, bytes.data() + kFirstDateOffset, sizeof value);
    return value;
}

float MasterRecord::LastDate() const {
    float value;
    std::memcpy(&value, bytes.data() + kLastDateOffset, sizeof value);
    return value;
}

bool MasterRecord::IsAllZero() const {
    return std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b == 0; });
}

int MasterHeaderCount(const unsigned char* header) {
    const unsigned char* count = header + kMasterCountOffset;
    // The two bytes are read little-endian and taken as signed: 0x10 0x00 gives 16, and 0xFF 0xFF
    // gives -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(count[0] | (count[1] << 8)));
}
