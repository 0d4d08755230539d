#include "quotes/master_format.h"

#include <algorithm>
#include <cstring>

bool MasterRecord::IsSubdirectory() const {
    return bytes[kNameOffset] != ' ' &&
           std::memcmp(bytes.data() + kDirectoryMarkOffset, "<DIR>", 5) == 0;
}

std::string MasterRecord::SubdirectoryName() const {
    std::string name(reinterpret_cast<const char*>(bytes.data() + kNameOffset),
                     kSubdirectoryNameSize);
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

float MasterRecord::FirstDate() const {
    float value;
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
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(count[0] | (count[1] << 8)));
}
