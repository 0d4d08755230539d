/*
 * Implements the ASCII-only case helpers, all built on CompareIgnoringAsciiCase.
 */
#include "quotes/ascii_case.h"

#include <algorithm>

std::string AsciiLowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), AsciiLower);
    return lowered;
}

// Example: "abc" against "ABD" folds to 'c' - 'd' = -1, and "ab" against "abc" agrees on the
// common bytes and returns -1 by length. Bytes from 0x80 up compare as unsigned, so they sort
// after all ASCII.
int CompareIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int difference = static_cast<unsigned char>(AsciiLower(a[i])) -
                               static_cast<unsigned char>(AsciiLower(b[i]));
        if (difference != 0) {
            return difference;
        }
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Comparing sizes first skips the byte loop when the lengths differ.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareIgnoringAsciiCase(a, b) == 0;
}

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    // This and the suffix check compare sizes first, so substr never starts past the text's end.
    return text.size() >= prefix.size() &&
           EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           EqualsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}
