/*
 * Compresses a buffer into a zlib stream holding one final deflate block with the fixed Huffman
 * codes. At each position it tries only a match one pixel back and one row back, takes the longer
 * if it reaches 3 bytes, and otherwise writes a literal; there is no hash search. Codes are
 * prepared already bit-reversed with their extra bits attached, so BitWriter appends them least
 * significant bit first. The stream ends with the end-of-block code and the Adler-32 of the input.
 */
#include "codec/run_length_deflate.h"

// libdeflate for its Adler-32 checksum only: the compression is our own.
#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr std::size_t kWindow = 32768;
constexpr int kEndOfBlock = 256;

// A code to write, `bits` long and already in deflate's least-significant-first order: a Huffman
// code (bit-reversed), or a length or distance code joined with its extra bits.
struct Code {
    std::uint32_t value = 0;
    int bits = 0;
};

std::uint32_t Reverse(std::uint32_t code, int bits) {
    std::uint32_t reversed = 0;
    for (int i = 0; i < bits; ++i) {
        // Huffman codes are sent most significant bit first, while BitWriter packs from the least
        // significant end: Reverse(0b110, 3) is 0b011.
        reversed = (reversed << 1) | ((code >> i) & 1u);
    }
    return reversed;
}

// The fixed literal/length codes (RFC 1951, 3.2.6).
std::array<Code, 288> FixedLiteralCodes() {
    std::array<Code, 288> codes{};
    for (int symbol = 0; symbol < 288; ++symbol) {
        std::uint32_t code;
        int bits;
        // Example: literal 'A' (65) is 0x30 + 65 = 0x71 in 8 bits; end of block, 256, is seven
        // zero bits.
        if (symbol < 144) {
            code = 0x30 + symbol, bits = 8;
        } else if (symbol < 256) {
            code = 0x190 + (symbol - 144), bits = 9;
        } else if (symbol < 280) {
            code = symbol - 256, bits = 7;
        } else {
            code = 0xC0 + (symbol - 280), bits = 8;
        }
        codes[static_cast<std::size_t>(symbol)] = {Reverse(code, bits), bits};
    }
    return codes;
}

constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                             15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                             67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

const std::array<Code, kMaxMatch + 1>& LengthCodes() {
    static const std::array<Code, kMaxMatch + 1> table = [] {
        const std::array<Code, 288> literals = FixedLiteralCodes();
        std::array<Code, kMaxMatch + 1> codes{};
        for (int length = kMinMatch; length <= kMaxMatch; ++length) {
            // Finds the last base not above the length. Length 12 gives base 11 and symbol 266
            // (7-bit code 0001010), with one extra bit of 1 placed above the reversed code: 8 bits
            // in all. Length 258 is symbol 285 with no extra bits.
            int i = 28;
            while (kLengthBase[static_cast<std::size_t>(i)] > length) {
                --i;
            }
            const Code& symbol = literals[static_cast<std::size_t>(257 + i)];
            const auto extra =
                static_cast<std::uint32_t>(length - kLengthBase[static_cast<std::size_t>(i)]);
            codes[static_cast<std::size_t>(length)] = {
                symbol.value | (extra << symbol.bits),
                symbol.bits + kLengthExtra[static_cast<std::size_t>(i)]};
        }
        return codes;
    }();
    return table;
}

Code DistanceCode(int distance) {
    // Distance 3073, one row of a 1024-wide RGB image, finds base 3073 at index 23: code 23 in 5
    // bits plus ten zero extra bits, 15 bits in all.
    int i = 29;
    while (kDistanceBase[static_cast<std::size_t>(i)] > distance) {
        --i;
    }
    const auto extra =
        static_cast<std::uint32_t>(distance - kDistanceBase[static_cast<std::size_t>(i)]);
    // Distance codes are 5 bits long, fixed.
    return {Reverse(static_cast<std::uint32_t>(i), 5) | (extra << 5),
            5 + kDistanceExtra[static_cast<std::size_t>(i)]};
}

// Collects bits least significant first and appends whole bytes to the output.
class BitWriter {
public:
    explicit BitWriter(std::vector<unsigned char>& out) : m_out(out) {}
    void Put(std::uint32_t value, int bits) {
        // The 64-bit buffer cannot overflow: fewer than 8 bits wait after each Put, and the
        // longest code put is 18 bits (5 plus 13 extra for a distance).
        m_buffer |= static_cast<std::uint64_t>(value) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_out.push_back(static_cast<unsigned char>(m_buffer));
            m_buffer >>= 8;
            m_count -= 8;
        }
    }
    void Flush() {
        // Pads the last byte with zero bits; called once, at the end of the block.
        if (m_count > 0) {
            m_out.push_back(static_cast<unsigned char>(m_buffer));
        }
        m_buffer = 0;
        m_count = 0;
    }

private:
    std::vector<unsigned char>& m_out;
    std::uint64_t m_buffer = 0;
    int m_count = 0;
};

// How many bytes from `at` repeat those `distance` back, up to `limit`.
// Eight bytes at a time: a chart's runs are hundreds of bytes long.
std::size_t MatchLength(const unsigned char* data, std::size_t at, std::size_t distance,
                        std::size_t limit) {
    // Requires at ≥ distance and at + limit ≤ size. The two ranges may overlap (distance 1 inside
    // a run), which deflate allows because each copied byte is already decoded when it is read.
    const unsigned char* here = data + at;
    const unsigned char* before = here - distance;
    std::size_t length = 0;
    while (length + 8 <= limit) {
        std::uint64_t a, b;
        std::memcpy(&a, here + length, 8);
        std::memcpy(&b, before + length, 8);
        if (a != b) {
            const std::uint64_t differ = a ^ b;
            // XOR leaves zero bits where bytes agree. On little-endian the first bytes in memory
            // are the low ones, so trailing zeros / 8 counts them: differ 0x0000000000FF0000 gives
            // 16 bits, so 2 equal bytes.
            const int sameBits = std::endian::native == std::endian::little
                                     ? std::countr_zero(differ)
                                     : std::countl_zero(differ);
            return length + static_cast<std::size_t>(sameBits / 8);
        }
        length += 8;
    }
    while (length < limit && here[length] == before[length]) {
        ++length;
    }
    return length;
}

}  // namespace

void RunLengthDeflate(const unsigned char* data, std::size_t size, int pixelSize, int rowSize,
                      std::vector<unsigned char>& out) {
    static const std::array<Code, 288> literals = FixedLiteralCodes();
    const std::array<Code, kMaxMatch + 1>& lengths = LengthCodes();
    const auto pixel = static_cast<std::size_t>(pixelSize);
    // The row distance is used only when it is positive and within the 32K window; otherwise rows
    // are never matched.
    const auto row = rowSize > 0 && static_cast<std::size_t>(rowSize) <= kWindow
                         ? static_cast<std::size_t>(rowSize)
                         : 0;
    const Code pixelDistance = DistanceCode(pixelSize);
    const Code rowDistance = row > 0 ? DistanceCode(rowSize) : Code{};

    // zlib header: deflate with a 32K window, no dictionary, fastest compression (0x78 0x01).
    out.push_back(0x78);
    // 0x7801 is 30721 = 31 × 991, a multiple of 31 as the zlib header check requires.
    out.push_back(0x01);
    BitWriter bits(out);
    bits.Put(1, 1);  // the final block
    bits.Put(1, 2);  // fixed Huffman codes
    std::size_t at = 0;
    while (at < size) {
        const std::size_t limit = std::min<std::size_t>(kMaxMatch, size - at);
        std::size_t length = 0;
        const Code* distance = nullptr;
        if (at >= pixel) {
            length = MatchLength(data, at, pixel, limit);
            distance = &pixelDistance;
        }
        // The row is tried only when the pixel match fell short of the limit, and it wins only
        // when strictly longer.
        if (row > 0 && at >= row && length < limit) {
            const std::size_t above = MatchLength(data, at, row, limit);
            if (above > length) {
                length = above;
                distance = &rowDistance;
            }
        }
        // Matches of 1 or 2 bytes, and every position before the first pixel, are sent as a
        // literal of one byte.
        if (length >= static_cast<std::size_t>(kMinMatch)) {
            const Code& coded = lengths[length];
            bits.Put(coded.value, coded.bits);
            bits.Put(distance->value, distance->bits);
            at += length;
        } else {
            const Code& literal = literals[data[at]];
            bits.Put(literal.value, literal.bits);
            ++at;
        }
    }
    bits.Put(literals[kEndOfBlock].value, literals[kEndOfBlock].bits);
    bits.Flush();
    // Adler-32 over the uncompressed input, seeded with 1 and appended big-endian; an empty input
    // still gives a complete stream ending 00 00 00 01.
    const std::uint32_t adler = libdeflate_adler32(1, data, size);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<unsigned char>(adler >> shift));
    }
}
