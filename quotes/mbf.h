#pragma once

#include <cstdint>
#include <cstring>

// Microsoft Binary Format singles, the float encoding of every number in the quote files.
//
// Byte 3 is the exponent with a bias of 129 (value = (1 + fraction) * 2^(exponent - 129)), byte 2
// carries the sign in bit 7 and the top 7 fraction bits, bytes 1 and 0 the low 16 fraction bits.

// Converts the 4 MBF bytes at `source` into an IEEE single stored at `target` (native byte order).
// The two may be the same place. Exponent bytes 0, 1 and 2 give +0.0: the last two stand for
// magnitudes below the smallest normal IEEE single and would otherwise turn into infinities or
// denormals.
// Inline: a whole file's records are converted field by field.
inline void MbfToIeee(const void* source, void* target) {
    constexpr int kExponentShift = 2;  // MBF's bias of 129 against IEEE's 127
    unsigned char bytes[4];
    std::memcpy(bytes, source, 4);
    std::uint32_t bits = 0;
    if (bytes[3] > kExponentShift) {
        const std::uint32_t exponent = static_cast<std::uint32_t>(bytes[3] - kExponentShift);
        const std::uint32_t sign = bytes[2] >> 7;
        const std::uint32_t fraction = (static_cast<std::uint32_t>(bytes[2] & 0x7F) << 16) |
                                       (static_cast<std::uint32_t>(bytes[1]) << 8) | bytes[0];
        bits = (sign << 31) | (exponent << 23) | fraction;
    }
    std::memcpy(target, &bits, sizeof bits);
}

// Convenience form of MbfToIeee for 4 stored bytes.
float MbfBytesToFloat(const unsigned char* bytes);

// The writer's side: encodes `value` as 4 MBF bytes at `target`. Zero, denormals and values not
// finite encode as 0; magnitudes beyond MBF's range saturate at its largest exponent.
void IeeeToMbf(float value, void* target);
