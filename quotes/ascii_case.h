#pragma once

#include <string>
#include <string_view>

// Letter case as quote files know it: only A to Z fold (to a to z); every other byte, those of
// 0x80 and up included, stands for itself. Names in quote directories come from file systems and
// tools that ignore case this way, whatever the locale.

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string AsciiLowered(std::string_view text);

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Folded, then byte by byte as unsigned values, a prefix ordering before the longer text: negative,
// zero or positive like strcmp.
int CompareIgnoringAsciiCase(std::string_view a, std::string_view b);

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix);
