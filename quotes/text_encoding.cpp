/*
 * Converts between Windows-1252 bytes and Unicode. Bytes 0x80 to 0x9F go through a 32-entry table,
 * and every other byte stands for itself. The way back searches that same table. The two string
 * functions apply these per character, with a small UTF-8 encoder and decoder on the Unicode side.
 */
#include "quotes/text_encoding.h"

#include <array>

namespace {

// 0x80 to 0x9F; zero where the code page defines nothing.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes one, two or three bytes. That covers every value Windows1252CodePoint returns, since the
// table's entries are char16_t and all other results are bytes, so no value here reaches 0x10000.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The next code point of UTF-8 text at `i`, advancing `i`; U+FFFD for a malformed sequence.
char32_t NextUtf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) {
        return lead;
    }
    // A lead of 0x80 to 0xBF is a continuation byte and gets -1. Above 0xF4 no code point can
    // begin, so both cases give U+FFFD.
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0 || lead > 0xF4) {
        return 0xFFFD;
    }
    // The mask keeps only the lead's payload bits. Worked example for 0xC3 0xA0: more is 1, so c
    // is 0xC3 & 0x1F = 0x03. The loop then gives (0x03 << 6) | 0x20 = 0xE0, which is 'à'.
    char32_t c = lead & (0x3F >> more);
    for (; more > 0; --more) {
        // On a missing or wrong continuation byte, `i` is left on that byte. The next call then
        // reads it as a lead of its own, so one bad byte does not swallow the valid one after it.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return c;
}

}  // namespace

char32_t Windows1252CodePoint(unsigned char byte) {
    // The five zero entries fall through to the byte itself, so every byte has a code point.
    if (byte >= 0x80 && byte <= 0x9F && kHighControls[byte - 0x80] != 0) {
        return kHighControls[byte - 0x80];
    }
    return byte;
}

unsigned char Windows1252Byte(char32_t codePoint) {
    // ASCII and 0xA0 to 0xFF have the same value in both encodings. Only 0x80 to 0x9F and
    // everything above 0xFF reach the search.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<unsigned char>(codePoint);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        // A zero entry matches its own byte's value, so U+0081 gives back 0x81 and every byte
        // survives the round trip. A C1 code point whose slot holds a printable character, such as
        // U+0080, matches no row and becomes '?'.
        const char32_t mapped = kHighControls[i] != 0 ? kHighControls[i] : 0x80 + i;
        if (mapped == codePoint) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    // The decoder's U+FFFD lands here too, so a malformed UTF-8 sequence becomes a single '?'.
    return '?';
}

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        AppendUtf8(out, Windows1252CodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string Utf8ToWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Each decoded code point consumes at least one input byte and emits exactly one output byte.
    // The reservation is therefore an upper bound.
    for (std::size_t i = 0; i < text.size();) {
        out += static_cast<char>(Windows1252Byte(NextUtf8(text, i)));
    }
    return out;
}
