/*
 * Helpers that read, overwrite, shrink and snapshot fixture files byte by byte, so tests can
 * corrupt quote files in place and then check that nothing else changed. SetBytes does the
 * writing, and the other setters build a short byte string for it. The header setters place a
 * little-endian 16-bit value at offsets taken from the quote format header. A file that cannot be
 * opened makes the function throw std::runtime_error.
 */
#include "tests/support/file_bytes.h"

#include "quotes/format.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SetBytes(const std::string& path, long offset, const std::string& bytes) {
    // In|out mode opens an existing file without truncating it; a missing file fails to open
    // instead of being created.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!file) {
        throw std::runtime_error("cannot open " + path);
    }
    file.seekp(offset);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void SetByte(const std::string& path, long offset, unsigned char value) {
    SetBytes(path, offset, std::string(1, static_cast<char>(value)));
}

void TruncateFile(const std::string& path, long size) {
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
}

void SetUint16(const std::string& path, long offset, int value) {
    // Low byte first: 0x1234 is written as 0x34 then 0x12, and -1 as FF FF.
    SetBytes(path, offset,
             {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)});
}

void SetHeaderCount(const std::string& masterPath, int count) {
    SetUint16(masterPath, kMasterCountOffset, count);
}

void SetLastRecordNumber(const std::string& dataPath, int number) {
    SetUint16(dataPath, kDataLastRecordOffset, number);
}

std::map<std::string, std::string> SnapshotTree(const std::string& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        if (entry.is_regular_file()) {
            files[std::filesystem::relative(entry.path(), directory).string()] =
                ReadFileBytes(entry.path().string());
        } else {
            // Directories and other non-regular entries are recorded with a marker, so an added or
            // removed folder also shows up as a difference.
            files[std::filesystem::relative(entry.path(), directory).string()] = "<not a file>";
        }
    }
    return files;
}

std::vector<std::string> FileNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Sorted because directory_iterator gives no particular order.
    std::sort(names.begin(), names.end());
    return names;
}
