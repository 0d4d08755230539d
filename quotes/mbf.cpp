/*
 * Converts between IEEE singles and MBF's 4-byte floats: MbfBytesToFloat wraps the inline
 * MbfToIeee, and IeeeToMbf writes the reverse, moving the exponent up by kExponentShift and the
 * sign into byte 2.
 */
#include "quotes/mbf.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// MBF's exponent bias is 129 against IEEE's 127 once both are read as "1.fraction" numbers.
constexpr int kExponentShift = 2;

}  // namespace

float MbfBytesToFloat(const unsigned char* bytes) {
    float value;
    MbfToIeee(bytes, &value);
    return value;
}

void IeeeToMbf(float value, void* target) {
    unsigned char bytes[4] = {0, 0, 0, 0};
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint32_t exponent = (bits >> 23) & 0xFF;
    // IEEE exponent 0 covers zero and denormals; these, like infinities and NaN, leave all four
    // bytes 0.
    if (std::isfinite(value) && exponent != 0) {
        std::uint32_t mbfExponent = exponent + kExponentShift;
        std::uint32_t fraction = bits & 0x7FFFFF;
        // Only IEEE exponent 254 can overflow, giving 256; it clamps to 255 with a full fraction,
        // MBF's largest magnitude.
        if (mbfExponent > 0xFF) {
            mbfExponent = 0xFF;
            fraction = 0x7FFFFF;
        }
        bytes[3] = static_cast<unsigned char>(mbfExponent);
        // The sign moves from bit 31 to bit 7 of byte 2, above the top 7 fraction bits.
        bytes[2] = static_cast<unsigned char>(((bits >> 31) << 7) | (fraction >> 16));
        bytes[1] = static_cast<unsigned char>(fraction >> 8);
        bytes[0] = static_cast<unsigned char>(fraction);
    }
    std::memcpy(target, bytes, 4);
}
