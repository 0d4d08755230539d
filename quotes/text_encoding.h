#pragma once

#include <string>
#include <string_view>

// Quote files hold their names and symbols in Windows-1252 (Latin-1 with printable characters in
// 0x80-0x9F): 0xE0 is 'à', 0x80 '€'. Inside the program they stay as stored; they become Unicode
// where people read them (the window, standard output).

// The Unicode code point of a Windows-1252 byte. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same value, as in
// Latin-1, so every byte has a code point and back.
char32_t Windows1252CodePoint(unsigned char byte);

// The Windows-1252 byte of a code point; '?' where the code page has none.
unsigned char Windows1252Byte(char32_t codePoint);

// Windows-1252 text as UTF-8, and UTF-8 text as Windows-1252 ('?' for characters outside the
// code page and for bytes that are not UTF-8).
std::string Windows1252ToUtf8(std::string_view text);
std::string Utf8ToWindows1252(std::string_view text);
