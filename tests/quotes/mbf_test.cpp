/*
 * Tests conversion between the four-byte Microsoft Binary Format single, whose exponent is the
 * last byte, and IEEE floats: decoding with MbfBytesToFloat and MbfToIeee, encoding with
 * IeeeToMbf, the exponent bytes that decode to zero, and round trips through both directions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "quotes/mbf.h"

namespace {

// Takes the bytes in stored order, so b3 is the exponent byte.
float FromBytes(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3) {
    const unsigned char bytes[4] = {b0, b1, b2, b3};
    return MbfBytesToFloat(bytes);
}

TEST(MbfTest, ConvertsTheFormatsOwnExamples) {
    EXPECT_EQ(FromBytes(0x00, 0x00, 0x00, 0x81), 1.0f);
    EXPECT_EQ(FromBytes(0x00, 0x00, 0x80, 0x81), -1.0f);
    // Worked example: exponent byte 0x84 is 132, a scale of 2 to the 3, which is 8; mantissa 0x20
    // in byte 2 adds 0.25 to the implied leading 1, and 8 × 1.25 = 10.
    EXPECT_EQ(FromBytes(0x00, 0x00, 0x20, 0x84), 10.0f);
    EXPECT_EQ(FromBytes(0x00, 0x00, 0x00, 0x7F), 0.25f);
    EXPECT_EQ(FromBytes(0x00, 0x00, 0x48, 0x87), 100.0f);
}

TEST(MbfTest, ExponentBytesZeroOneAndTwoAreZero) {
    // Data tools write zero volumes as 00 00 00 02; exponents 1 and 2 lie below IEEE's normal
    // range and must not become infinities or denormals.
    for (unsigned char exponent : {0, 1, 2}) {
        const float value = FromBytes(0xFF, 0xFF, 0xFF, exponent);
        EXPECT_EQ(value, 0.0f) << "exponent byte " << int(exponent);
        EXPECT_FALSE(std::signbit(value));
    }
    // Exponent byte 3 is the smallest that decodes to a normal float, 2 to the -126, which is the
    // float minimum.
    EXPECT_EQ(FromBytes(0, 0, 0, 3), std::numeric_limits<float>::min());
}

TEST(MbfTest, ConvertsInPlace) {
    unsigned char bytes[4] = {0x00, 0x00, 0x20, 0x84};
    // Source and destination are one buffer, so all four bytes must be read before any is written.
    MbfToIeee(bytes, bytes);
    float value;
    std::memcpy(&value, bytes, sizeof value);
    EXPECT_EQ(value, 10.0f);
}

TEST(MbfTest, WriterRoundTripsEveryNormalFloatExactly) {
    for (float value : {1.0f, -1.0f, 0.5f, 3.14159f, 1000115.0f, 1e-30f, -2.5e30f, 123.45f,
                        std::numeric_limits<float>::min() * 4.0f}) {
        unsigned char bytes[4];
        IeeeToMbf(value, bytes);
        EXPECT_EQ(MbfBytesToFloat(bytes), value);
    }
    unsigned char bytes[4];
    IeeeToMbf(0.0f, bytes);
    // Zero encodes with a zero exponent byte.
    EXPECT_EQ(bytes[3], 0);
    IeeeToMbf(std::numeric_limits<float>::quiet_NaN(), bytes);
    // NaN encodes to bytes that decode to zero.
    EXPECT_EQ(MbfBytesToFloat(bytes), 0.0f);
}

}  // namespace
