/*
 * Provides the shared helpers of the fuzz targets. FuzzDirectory makes one scratch directory per
 * process, WriteFuzzFile puts input bytes into files there, and FuzzBars turns raw input into
 * price bars.
 */
#include "fuzz/fuzz_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

const std::string& FuzzDirectory() {
    // The static local is set up by the lambda on the first call only, so every later call returns
    // the same path. mkdtemp needs a writable, NUL-terminated buffer and replaces the XXXXXX in
    // place. The process aborts when no directory can be made.
    static const std::string directory = [] {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/grafton-fuzz-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) == nullptr) {
            std::abort();
        }
        return std::string(buffer.data());
    }();
    return directory;
}

// Mode "wb" truncates, so a size of 0 leaves an empty file. An open failure aborts.
void WriteFuzzFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    if (size > 0) {
        std::fwrite(data, 1, size, file);
    }
    std::fclose(file);
}

void WriteFuzzFile(const std::string& path, const std::string& bytes) {
    WriteFuzzFile(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::vector<PriceBar> FuzzBars(const std::uint8_t* data, std::size_t size, std::size_t most) {
    std::vector<PriceBar> bars;
    // Input left over past the last whole 20 bytes is ignored. For example, a size of 45 with a
    // `most` of 10 gives 2 bars and drops 5 bytes.
    for (std::size_t at = 0; at + 20 <= size && bars.size() < most; at += 20) {
        PriceBar bar{};
        std::memcpy(&bar.open, data + at, 4);
        std::memcpy(&bar.high, data + at + 4, 4);
        std::memcpy(&bar.low, data + at + 8, 4);
        std::memcpy(&bar.close, data + at + 12, 4);
        std::memcpy(&bar.volume, data + at + 16, 4);
        bars.push_back(bar);
    }
    return bars;
}
