// The compressor of the PNG files charts are written as: whatever the bytes, the pixel size (byte
// 0) and the row size (bytes 1-2), zlib inflates the stream back to exactly the input.

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codec/run_length_deflate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const int pixelSize = 1 + data[0] % 4;
    const int rowSize = (data[1] << 8 | data[2]) % 40000;
    const unsigned char* bytes = data + 3;
    const std::size_t count = size - 3;
    std::vector<unsigned char> stream;
    RunLengthDeflate(bytes, count, pixelSize, rowSize, stream);
    std::vector<unsigned char> back(count + 1);
    uLongf backSize = static_cast<uLongf>(back.size());
    if (uncompress(back.data(), &backSize, stream.data(), static_cast<uLong>(stream.size())) !=
            Z_OK ||
        backSize != count || (count > 0 && std::memcmp(back.data(), bytes, count) != 0)) {
        std::abort();
    }
    return 0;
}
