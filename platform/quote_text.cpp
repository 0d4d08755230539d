/*
 * Converts quote-file text between Windows-1252 bytes and Qt strings, one character for each byte
 * in either direction, through the code-point tables of quotes/text_encoding.
 */
#include "platform/quote_text.h"

#include "quotes/text_encoding.h"

QString FromWindows1252(std::string_view text) {
    QString out;
    // Each byte becomes exactly one UTF-16 unit, so the input size is the final length.
    out.reserve(static_cast<qsizetype>(text.size()));
    for (const char c : text) {
        out += QChar(static_cast<char16_t>(Windows1252CodePoint(static_cast<unsigned char>(c))));
    }
    return out;
}

std::string ToWindows1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        out += static_cast<char>(Windows1252Byte(c.unicode()));
    }
    return out;
}
